// Line-oriented INI reader (see ini.h).
#include "config/ini.h"

#include <cctype>
#include <cstring>

#include "misc.h"

namespace {

// isspace is undefined for negative values, which a plain char can hold for bytes above 0x7F.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Strips trailing whitespace in place.
char *rstrip(char *s)
{
    char *p = s + strlen(s);
    // p > s stops the loop at the start of a string that is all whitespace.
    while (p > s && is_space(*(p - 1)))
        *--p = '\0';
    return s;
}

char *lskip(char *s)
{
    while (*s && is_space(*s))
        s++;
    return s;
}

// First c in s, or the start of an inline comment (";" right after whitespace), or the terminator.
char *find_char_or_comment(char *s, char c)
{
    // Starts false, so a ";" in first place is no comment. "a b;c" runs to its end, "a b ;c" stops
    // at the ";".
    bool was_space = false;
    while (*s && *s != c && !(was_space && *s == ';')) {
        was_space = is_space(*s);
        s++;
    }
    return s;
}

}  // namespace

int ini_parse_file(FILE *file, ini_handler_fn handler, void *user)
{
    char line[INI_MAX_LINE];
    char section[INI_MAX_SECTION] = "";
    s32 lineno = 0;
    s32 error = 0;

    // A line of more than 199 characters arrives in pieces, which are counted and parsed as
    // separate lines.
    while (fgets(line, sizeof(line), file) != nullptr) {
        lineno++;
        char *start = line;
        // Skips a UTF-8 byte order mark, which would otherwise become part of the first name.
        if (lineno == 1 && (u8)start[0] == 0xEF && (u8)start[1] == 0xBB && (u8)start[2] == 0xBF)
            start += 3;
        start = lskip(rstrip(start));

        if (*start == ';' || *start == '#')
            continue;
        if (*start == '[') {
            char *end = find_char_or_comment(start + 1, ']');
            if (*end == ']') {
                *end = '\0';
                // Names longer than 49 characters are cut to fit.
                strlcpy(section, start + 1, sizeof(section));
            } else if (!error) {
                // The earlier section stays in force after a header without its "]".
                error = lineno;
            }
            continue;
        }
        if (!*start)
            continue;

        // "=" wins over ":" wherever it stands: "a:b=c" gives the name "a:b" and the value "c".
        char *sep = find_char_or_comment(start, '=');
        if (*sep != '=')
            sep = find_char_or_comment(start, ':');
        if (*sep != '=' && *sep != ':') {
            if (!error)
                error = lineno;
            continue;
        }
        *sep = '\0';
        char *name = rstrip(start);
        char *value = lskip(sep + 1);
        // Searching for the terminator finds the end of the text or an inline comment, whichever
        // comes first.
        char *end = find_char_or_comment(value, '\0');
        *end = '\0';
        rstrip(value);

        int res = handler(user, section, name, value);
        // error keeps the first bad line; later ones do not replace it.
        if (res != 1 && !error)
            error = lineno;
        // Tested after the error is noted, so a stop by the handler is never returned as 0.
        if (res == -1)
            break;
    }
    return error;
}

int ini_parse(const char *filename, ini_handler_fn handler, void *user)
{
    FILE *file = fopen(filename, "r");
    if (!file)
        return -1;
    int error = ini_parse_file(file, handler, user);
    fclose(file);
    return error;
}
