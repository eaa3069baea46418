// The interface language. The built-in texts are English; a translation file
// "language/lang*" maps them to another language (format in the README,
// "Languages"). Loading reads the whole file once into a fixed pool of text
// and an open-addressed hash table keyed by the English text, so drawing never
// touches a file: _tr hashes the text it is given and returns the translation
// or the text itself. Translation can be switched off around file writing.
#include "config/language.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "config/language_ui.h"
#include "config/tx.h"
#include "misc.h"
#include "target.h"

// ---------------------------------------------------------------- constants
namespace {
constexpr const char *LANG_DIR = "language";
constexpr size_t POOL_SIZE = 16 * 1024;        // English and translated texts of one language (about 6 KB now)
constexpr unsigned MAX_ENTRIES = 768;          // translated texts of one language (about 250 now)
constexpr unsigned HASH_SLOTS = 2048;          // power of two, at least twice MAX_ENTRIES
constexpr u16 NO_ENTRY = 0xFFFF;
constexpr size_t LINE_LEN = 512;               // longest line of a translation file
constexpr size_t NAME_LEN = 40;                // longest language name kept
constexpr size_t MAX_CONVERSIONS = 8;
static_assert((HASH_SLOTS & (HASH_SLOTS - 1)) == 0 && HASH_SLOTS >= 2 * MAX_ENTRIES);
static_assert(POOL_SIZE <= 0xFFFF + 1, "pool offsets are 16 bits");

// ---------------------------------------------------------------- types
struct Entry {
    u32 hash;           // of the English text
    u16 english;        // offsets into the pool
    u16 translation;
};

// ---------------------------------------------------------------- module state
struct LanguageTable {
    char pool[POOL_SIZE];
    Entry entries[MAX_ENTRIES];
    u16 slots[HASH_SLOTS];
    u16 count;          // entries used
    u16 pool_used;
    char name[NAME_LEN];
};
LanguageTable table;
bool translating = true;    // CONFIG_EnableLanguage

// ---------------------------------------------------------------- private helpers
u32 text_hash(const char *s)
{
    u32 h = 2166136261u;
    for (; *s; s++)
        h = (h ^ (u8)*s) * 16777619u;
    return h;
}

void clear_table()
{
    table.count = 0;
    table.pool_used = 0;
    table.name[0] = '\0';
    memset(table.slots, 0xFF, sizeof(table.slots));
}

const Entry *find(const char *str, u32 h)
{
    for (unsigned i = h & (HASH_SLOTS - 1);; i = (i + 1) & (HASH_SLOTS - 1)) {
        const u16 e = table.slots[i];
        if (e == NO_ENTRY)
            return nullptr;
        const Entry &entry = table.entries[e];
        if (entry.hash == h && strcmp(table.pool + entry.english, str) == 0)
            return &entry;
    }
}

// Stores s in the pool; false when it is full.
bool pool_add(const char *s, u16 *offset)
{
    const size_t n = strlen(s) + 1;
    if (table.pool_used + n > POOL_SIZE)
        return false;
    memcpy(table.pool + table.pool_used, s, n);
    *offset = table.pool_used;
    table.pool_used = (u16)(table.pool_used + n);
    return true;
}

// The text of an entry line in place: "\n" a line break, "\\" a backslash;
// false for any other escape.
bool unescape(char *s)
{
    char *out = s;
    for (; *s; s++) {
        if (*s != '\\') {
            *out++ = *s;
            continue;
        }
        s++;
        if (*s == 'n')
            *out++ = '\n';
        else if (*s == '\\')
            *out++ = '\\';
        else
            return false;
    }
    *out = '\0';
    return true;
}

// The printf conversions of s ("%d", "%2d", "%%", ...) one after another,
// joined into out; false when s holds more than fit.
bool conversions(const char *s, char *out, size_t len)
{
    size_t n = 0, count = 0;
    out[0] = '\0';
    while ((s = strchr(s, '%'))) {
        const size_t span = 1 + strspn(s + 1, "-+ #0123456789.hl");
        const size_t total = span + (s[span] ? 1 : 0);
        if (++count > MAX_CONVERSIONS || n + total + 1 > len)
            return false;
        memcpy(out + n, s, total);
        n += total;
        out[n] = '\0';
        s += total;
    }
    return true;
}

bool same_conversions(const char *english, const char *translation)
{
    char a[64], b[64];
    return conversions(english, a, sizeof(a)) && conversions(translation, b, sizeof(b)) && strcmp(a, b) == 0;
}

// Adds a translated text; the reason it cannot, or nullptr.
const char *add_entry(const char *english, const char *translation)
{
    if (!*translation)
        return nullptr;     // left untranslated on purpose
    if (!same_conversions(english, translation))
        return "format characters differ from the English text";
    const u32 h = text_hash(english);
    if (find(english, h))
        return "second translation of the same text";
    if (table.count >= MAX_ENTRIES)
        return "too many texts";
    Entry &e = table.entries[table.count];
    const u16 pool_before = table.pool_used;
    if (!pool_add(english, &e.english) || !pool_add(translation, &e.translation)) {
        table.pool_used = pool_before;
        return "too much text";
    }
    e.hash = h;
    unsigned i = h & (HASH_SLOTS - 1);
    while (table.slots[i] != NO_ENTRY)
        i = (i + 1) & (HASH_SLOTS - 1);
    table.slots[i] = table.count++;
    return nullptr;
}

bool is_language_entry(const char *name)
{
    return strncasecmp(name, "lang", 4) == 0;
}

void report(const char *path, int line, const char *reason)
{
    tfp_printf("%s: line %d: %s\n", path, line, reason);
}

// Reads a translation file into the table. Its first line is the name; every
// other line is a comment ("#"), empty, an English text (":") or the
// translation (the "=" line that follows it). A bad line is reported and
// skipped. False when the file cannot be opened.
bool read_file(const char *path)
{
    FILE *fh = fopen(path, "r");
    if (!fh)
        return false;
    char line[LINE_LEN];
    char english[LINE_LEN];
    bool have_english = false;
    int english_line = 0;
    int n = 0;
    bool cut = false;       // the rest of an overlong line is being skipped
    while (fgets(line, sizeof(line), fh)) {
        size_t len = strlen(line);
        const bool whole = len && line[len - 1] == '\n';
        if (cut) {
            cut = !whole;
            continue;
        }
        n++;
        if (!whole && !feof(fh)) {
            report(path, n, "line too long");
            cut = true;
            have_english = false;
            continue;
        }
        while (len && (line[len - 1] == '\n' || line[len - 1] == '\r'))
            line[--len] = '\0';
        if (n == 1) {
            const char *name = strncmp(line, "\xEF\xBB\xBF", 3) == 0 ? line + 3 : line;
            strlcpy(table.name, name, sizeof(table.name));
            continue;
        }
        if (len == 0 || line[0] == '#')
            continue;
        if (line[0] == ':') {
            if (have_english)
                report(path, english_line, "text without a translation");
            have_english = unescape(line + 1);
            if (!have_english) {
                report(path, n, "bad escape");
                continue;
            }
            strlcpy(english, line + 1, sizeof(english));
            english_line = n;
            continue;
        }
        if (line[0] == '=') {
            if (!have_english) {
                report(path, n, "translation without a text");
                continue;
            }
            have_english = false;
            if (!unescape(line + 1)) {
                report(path, n, "bad escape");
                continue;
            }
            if (const char *reason = add_entry(english, line + 1))
                report(path, n, reason);
            continue;
        }
        report(path, n, "not a text, a translation or a comment");
    }
    if (have_english)
        report(path, english_line, "text without a translation");
    fclose(fh);
    return true;
}

// The idx-th "lang*" entry of the folder (idx from 1) into name.
bool language_file(u32 idx, char *name)
{
    if (!FS_OpenDir(LANG_DIR))
        return false;
    bool found = false;
    while (!found && FS_ReadDir(name))
        found = is_language_entry(name) && --idx == 0;
    FS_CloseDir();
    return found;
}
}  // namespace

// ---------------------------------------------------------------- public functions

int CONFIG_IniParse(const char *filename, ini_handler_fn handler, void *user)
{
    return ini_parse(filename, handler, user);
}

int CONFIG_LanguagePath(u32 idx, char *path, unsigned len)
{
    char name[13];
    if (!language_file(idx, name))
        return 0;
    tfp_snprintf(path, len, "%s/%s", LANG_DIR, name);
    return 1;
}

int CONFIG_CountLanguages(int max)
{
    int n = 0;
    if (!FS_OpenDir(LANG_DIR))
        return n;
    char name[13];
    while (n < max && FS_ReadDir(name))
        n += is_language_entry(name) ? 1 : 0;
    FS_CloseDir();
    return n;
}

void CONFIG_ReadLang(u32 idx)
{
    clear_table();
    Transmitter.language = 0;
    char path[32];
    if (idx && CONFIG_LanguagePath(idx, path, sizeof(path))) {
        if (read_file(path)) {
            Transmitter.language = (u8)idx;
        } else {
            tfp_printf("Couldn't open language file: %s\n", path);
            clear_table();
        }
    } else if (idx) {
        tfp_printf("No language file %d\n", (int)idx);
    }
    PAGE_LanguageChanged();
}

void CONFIG_EnableLanguage(int state)
{
    translating = state != 0;
}

const char *CONFIG_LanguageName(void)
{
    if (!Transmitter.language)
        return "English";
    return table.name[0] ? table.name : _tr("Unknown");
}

u32 CONFIG_LanguageMemory(void)
{
    return (u32)sizeof(table);
}

const char *_tr(const char *str)
{
    if (!translating || !table.count || !str)
        return str;
    const Entry *e = find(str, text_hash(str));
    return e ? table.pool + e->translation : str;
}
