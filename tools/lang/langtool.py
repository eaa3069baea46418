#!/usr/bin/env python3
"""The built-in texts and the translation files.

  langtool.py texts                 list every built-in text (one escaped text a line)
  langtool.py template FILE         write the English template (every text, empty translations)
  langtool.py check FILE...         check translation files: missing texts, texts that are not
                                    built in, bad lines, format characters that differ; exit 1
                                    when anything is listed
  langtool.py check-dir DIR         check every "lang*" file of DIR (none there is an error)

The built-in texts are the string literals the sources hand to _tr( or _tr_noop( (adjacent
literals joined, as the compiler does). The file format is described in the README
("Languages") and in the template's head.
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
SRC = os.path.join(ROOT, 'src')

CALL = re.compile(r'\b_tr(?:_noop)?\(\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\)')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# A printf conversion: flags, width, precision, length, conversion character.
CONVERSION = re.compile(r'%[-+ #0]*[0-9]*(?:\.[0-9]+)?(?:hh|h|ll|l)?[diouxXcsp%]')


def c_unescape(s):
    out, i = [], 0
    simple = {'n': '\n', 't': '\t', '"': '"', "'": "'", '\\': '\\', '?': '?', '0': '\0'}
    raw = bytearray()
    while i < len(s):
        c = s[i]
        if c == '\\':
            n = s[i + 1]
            if n == 'x':
                m = re.match(r'[0-9a-fA-F]+', s[i + 2:])
                raw.append(int(m.group(0), 16))
                i += 2 + len(m.group(0))
                continue
            raw += simple[n].encode()
            i += 2
            continue
        raw += c.encode()
        i += 1
    return raw.decode('utf-8')


def escape(text):
    """A text as it stands in a translation file: backslash and line break escaped."""
    return text.replace('\\', '\\\\').replace('\n', '\\n')


def unescape(line):
    out, i = [], 0
    while i < len(line):
        c = line[i]
        if c == '\\' and i + 1 < len(line) and line[i + 1] in 'n\\':
            out.append('\n' if line[i + 1] == 'n' else '\\')
            i += 2
            continue
        if c == '\\':
            return None
        out.append(c)
        i += 1
    return ''.join(out)


def conversions(text):
    return CONVERSION.findall(text)


def source_files():
    for dirpath, _, files in os.walk(SRC):
        if os.sep + 'target' in dirpath[len(SRC):] or dirpath.endswith(os.sep + 'target'):
            continue
        for f in sorted(files):
            if f.endswith('.cpp') or f.endswith('.h'):
                yield os.path.join(dirpath, f)


def builtin_texts():
    """[(text, [files])] in first-seen order over the sorted source files."""
    seen = {}
    order = []
    for path in sorted(source_files()):
        rel = os.path.relpath(path, SRC)
        if rel == os.path.join('config', 'language.h'):
            continue
        with open(path, encoding='utf-8') as fh:
            code = fh.read()
        for m in CALL.finditer(code):
            text = ''.join(c_unescape(l) for l in LITERAL.findall(m.group(1)))
            if text == '':
                continue
            if text not in seen:
                seen[text] = []
                order.append(text)
            if rel not in seen[text]:
                seen[text].append(rel)
    return [(t, seen[t]) for t in order]


HEAD = """\
# Corvantis translation file. The first line is the language's own name as the
# "Select Language" page shows it. Then one entry per built-in text:
#   :English text exactly as built in
#   =its translation
# An empty "=" line (or no entry at all) shows the English text. Write \\n for a
# line break and \\\\ for a backslash; keep %d, %s, %2d, %02d, %% ... in the same
# order (a translation whose format characters differ is refused). Lines that
# begin with # are comments; empty lines are ignored. UTF-8, a byte-order mark
# at the very start is allowed. Name the file language/lang<code>.txt.
"""


def write_template(path):
    with open(path, 'w', encoding='utf-8', newline='\n') as fh:
        fh.write('English\n')
        fh.write(HEAD)
        last = None
        for text, files in builtin_texts():
            where = files[0]
            if where != last:
                fh.write('\n# ---- %s\n' % where)
                last = where
            fh.write(':%s\n=\n' % escape(text))


def parse(path):
    """(name, {english: translation}, [problems]) of a translation file, read as the firmware does."""
    problems = []
    entries = {}
    with open(path, 'rb') as fh:
        data = fh.read()
    if data.startswith(b'\xef\xbb\xbf'):
        data = data[3:]
    try:
        text = data.decode('utf-8')
    except UnicodeDecodeError as e:
        return None, {}, ['not UTF-8: %s' % e]
    lines = text.split('\n')
    name = lines[0].rstrip('\r') if lines else ''
    if not name or name.startswith(':'):
        problems.append('line 1: no language name')
    key = None
    key_line = 0
    for n, line in enumerate(lines[1:], start=2):
        line = line.rstrip('\r')
        if line == '' or line.startswith('#'):
            continue
        if line.startswith(':'):
            if key is not None:
                problems.append('line %d: no "=" line after this text' % key_line)
            key = unescape(line[1:])
            key_line = n
            if key is None:
                problems.append('line %d: bad escape' % n)
            continue
        if line.startswith('='):
            if key is None:
                if key_line == 0:
                    problems.append('line %d: translation without a text' % n)
                key_line = 0
                continue
            tr = unescape(line[1:])
            if tr is None:
                problems.append('line %d: bad escape' % n)
            elif tr and conversions(tr) != conversions(key):
                problems.append('line %d: format characters differ from the English text' % n)
            elif key in entries:
                problems.append('line %d: second translation of the same text' % n)
            else:
                entries[key] = tr
            key = None
            continue
        problems.append('line %d: neither ":" nor "=" nor "#"' % n)
    if key is not None:
        problems.append('line %d: no "=" line after this text' % key_line)
    return name, entries, problems


def check(paths):
    texts = [t for t, _ in builtin_texts()]
    known = set(texts)
    bad = False
    for path in paths:
        name, entries, problems = parse(path)
        missing = [t for t in texts if not entries.get(t)]
        unknown = [t for t in entries if t not in known]
        for p in problems:
            print('%s: %s' % (path, p))
        for t in missing:
            print('%s: missing: %s' % (path, escape(t)))
        for t in unknown:
            print('%s: not a built-in text: %s' % (path, escape(t)))
        if problems or missing or unknown:
            bad = True
        print('%s: %s, %d of %d texts translated' % (path, name, len(texts) - len(missing), len(texts)))
    return 1 if bad else 0


def main(argv):
    if len(argv) >= 2 and argv[1] == 'texts':
        for t, _ in builtin_texts():
            print(escape(t))
        return 0
    if len(argv) == 3 and argv[1] == 'template':
        write_template(argv[2])
        return 0
    if len(argv) == 3 and argv[1] == 'check-dir':
        files = sorted(os.path.join(argv[2], f) for f in os.listdir(argv[2])
                       if f.lower().startswith('lang')) if os.path.isdir(argv[2]) else []
        if not files:
            print('%s: no translation files' % argv[2])
            return 1
        return check(files)
    if len(argv) >= 3 and argv[1] == 'check':
        return check(argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
