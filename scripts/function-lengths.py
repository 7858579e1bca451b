#!/usr/bin/env python3
"""Lists the functions of C++ sources with their length in lines, longest first.

A function's length runs from its first line (its template line, or the line of its name; an access label or a
macro's line before it is not the function's) to the line of its closing brace. Comments, string and
character literals and preprocessor lines are left out before the scan, so a brace inside them counts for
nothing; a lambda counts as part of the function it is written in.
  function-lengths.py [--root DIR] [--max N] [--top K] FOLDER...
With --max, only the functions longer than N lines are listed, and the exit status is 1 when there is one.
Each line reads "file:line: name: N lines".
"""
import argparse
import os
import re
import sys

EXTENSIONS = ('.h', '.hpp', '.cpp', '.cc', '.inl')
CONTROL = re.compile(r'^(?:if|for|while|switch|catch|do|else|return|sizeof|decltype|alignof)\b')
# What may follow a function's parameter list before its body.
QUALIFIERS = re.compile(r'\)(?:\s*(?:const|volatile|override|final|mutable|noexcept(?:\s*\([^()]*\))?|&&?|'
                        r'->\s*[\w:<>,\s*&]+?|requires\b[^{]*))*\s*$')
INIT_LIST = re.compile(r'\)\s*(?:noexcept\s*)?:(?!:)')


def in_number(text, i):
    """Whether the quote at i stands inside a number: the word before it begins with a digit."""
    j = i
    while j > 0 and (text[j - 1].isalnum() or text[j - 1] in "_.'"):
        j -= 1
    return j < i and (text[j].isdigit() or (text[j] == '.' and text[j + 1].isdigit()))


def blank(text):
    """The text with comments, literals and preprocessor lines turned into spaces, newlines kept."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in ' \t':
            out.append(c)
            i += 1
            continue
        if line_start and c == '#':
            # A directive runs to the end of the line, continued lines included.
            while i < n and text[i] != '\n':
                if text[i] == '\\' and i + 1 < n and text[i + 1] == '\n':
                    out.append(' \n')
                    i += 2
                    continue
                out.append(' ')
                i += 1
            continue
        line_start = c == '\n'
        if text.startswith('//', i):
            while i < n and text[i] != '\n':
                out.append(' ')
                i += 1
            continue
        if text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:end]))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^()\\\s]{0,16})\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            end = text.find(')' + raw.group(1) + '"', i + raw.end())
            end = n if end < 0 else end + len(raw.group(1)) + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:end]))
            i = end
            continue
        if c in '"\'':
            # A digit separator (1'000, 0xFF'FF) is no literal; a prefixed character (u'x') is one.
            if c == "'" and i + 1 < n and text[i + 1].isalnum() and in_number(text, i):
                out.append(' ')
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            # A literal left open ends with its line: the line break stays, or every later line would be
            # counted one too high.
            end = j + 1 if j < n and text[j] == c else min(j, n)
            out.append(' ' * (end - i))
            i = end
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def name_of(header):
    """The function's name: the qualified identifier before the parameter list that ends the header."""
    h = header.rstrip()
    m = INIT_LIST.search(h)
    if m:
        h = h[:m.start() + 1]
    else:
        q = QUALIFIERS.search(h)
        if q:
            h = h[:q.start() + 1]
    depth, i = 0, len(h) - 1
    while i >= 0:
        if h[i] == ')':
            depth += 1
        elif h[i] == '(':
            depth -= 1
            if depth == 0:
                break
        i -= 1
    before = h[:max(i, 0)].rstrip()
    m = re.search(r'((?:[\w~]+(?:<[^<>;{}]*>)?::)*(?:operator\s*(?:\(\)|[^\s\w(]+|\w[\w\s:*&<>]*)|~?\w+))$',
                  before)
    return m.group(1).strip() if m else '?'


# What may stand before a function's first line without a semicolon of its own: an access label, or a line that
# calls a macro (which makes members the scan cannot see).
LEADER = re.compile(r'\s*(?:(?:public|protected|private)\s*:(?!:)|'
                    r'[A-Z_][A-Z0-9_]*(?:\s*\((?:[^()]|\([^()]*\))*\))?[ \t]*\n)')


def first_line(header):
    """The offset in the header of the function's first line: its template line, or the line of its name."""
    pos = 0
    while (m := LEADER.match(header, pos)) and header[m.end():].strip():
        pos = m.end()
    return pos + len(header[pos:]) - len(header[pos:].lstrip())


def functions(text):
    """(first line, last line, name) of each function of the source text."""
    src = blank(text)
    found = []
    # Scopes: 'outer' (namespace, class, initializer: functions may start inside), 'function', 'block'.
    stack = []
    header_start = 0
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if c in ';':
            if not stack or stack[-1][0] == 'outer':
                header_start = i + 1
        elif c == '}':
            if stack:
                kind, start_line, name = stack.pop()
                if kind == 'function':
                    found.append((start_line, src.count('\n', 0, i) + 1, name))
            if not stack or stack[-1][0] == 'outer':
                header_start = i + 1
        elif c == '{':
            inside = stack and stack[-1][0] != 'outer'
            if inside:
                stack.append(('block', 0, ''))
            else:
                header = src[header_start:i]
                flat = ' '.join(header.split())
                if INIT_LIST.search(flat) and re.search(r'[\w>]\s*$', flat):
                    # A member initialised with braces inside a constructor's initializer list: part of the
                    # header, the body is still to come.
                    depth, j = 0, i
                    while j < n:
                        if src[j] == '{':
                            depth += 1
                        elif src[j] == '}':
                            depth -= 1
                            if depth == 0:
                                break
                        j += 1
                    i = j + 1
                    continue
                is_function = (QUALIFIERS.search(flat) or (INIT_LIST.search(flat) and re.search(r'[)}]\s*$', flat))) \
                    and not CONTROL.match(flat) and not re.search(r'=\s*$', flat)
                if is_function:
                    offset = header_start + first_line(header)
                    stack.append(('function', src.count('\n', 0, offset) + 1, name_of(flat)))
                else:
                    stack.append(('outer', 0, ''))
                    header_start = i + 1
        i += 1
    return found


def sources(root, folders):
    for folder in folders:
        base = os.path.join(root, folder)
        if os.path.isfile(base):
            yield folder
            continue
        for here, dirs, files in os.walk(base):
            dirs.sort()
            for f in sorted(files):
                if f.endswith(EXTENSIONS):
                    yield os.path.relpath(os.path.join(here, f), root)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n', 1)[0])
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument('--max', type=int, help='list only the functions longer than this, and fail on one')
    parser.add_argument('--top', type=int, help='list only the longest K')
    parser.add_argument('folders', nargs='+')
    args = parser.parse_args()
    rows = []
    for rel in sources(args.root, args.folders):
        with open(os.path.join(args.root, rel), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for first, last, name in functions(text):
            rows.append((last - first + 1, rel, first, name))
    rows.sort(key=lambda r: (-r[0], r[1], r[2]))
    if args.max is not None:
        rows = [r for r in rows if r[0] > args.max]
    if args.top is not None:
        rows = rows[:args.top]
    for length, rel, first, name in rows:
        print(f'{rel}:{first}: {name}: {length} lines')
    return 1 if args.max is not None and rows else 0


if __name__ == '__main__':
    sys.exit(main())
