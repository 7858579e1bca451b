#!/usr/bin/env python3
"""Checks that the libraries write to standard output and standard error only through the log.

The libraries are the folders of scripts/layers.txt; tests/, tools/, bench/ and content/ are programs and may
print. Comments and string literals are left out of the search, so a text that mentions printf( is no finding.
Prints one line per call ("file:line: writes past the log: <call>") and exits with 1 when there is one.
  check-output.py [--root DIR] [--layers FILE] [--exclude DIR]...
"""
import argparse
import os
import re
import sys

EXTENSIONS = ('.h', '.hpp', '.c', '.cpp', '.inl', '.inc', '.def')
CALLS = [
    re.compile(r'(?<![\w:.>])(?:std::)?(?:printf|vprintf|puts|putchar|perror)\s*\('),
    re.compile(r'\bstd::(?:cout|cerr|clog)\b'),
    # The runtime's own printf family, whose Printf writes to standard output.
    re.compile(r'(?<![\w.>])(?:Qel::)?(?:StdC::)?O?V?Printf\s*\('),
    re.compile(r'(?<![\w.>])(?:Qel::)?(?:StdC::)?O?V?Fprintf\s*\([^;]*\b(?:stdout|stderr)\b'),
    re.compile(r'(?<![\w:.>])(?:std::)?(?:fprintf|vfprintf|fputs|fputc|putc|fwrite|fflush)\s*\([^;]*\b(?:stdout|stderr)\b'),
    re.compile(r'(?<![\w:.>])(?:::)?write\s*\(\s*(?:1|2|STDOUT_FILENO|STDERR_FILENO)\s*,'),
]
# The log's own sink, the one place a library writes to standard output, and the runtime's printf family, whose
# Printf is defined to write there.
SINKS = {'runtime/trace/Log.cpp', 'runtime/stdc/Sprintf.h', 'runtime/stdc/SprintfCore.cpp',
         'runtime/stdc/SprintfOrdered.cpp', 'runtime/stdc/SprintfOrdered.h', 'runtime/stdc/SprintfCore.h'}


def library_folders(layers):
    folders = set()
    for raw in open(layers, encoding='utf-8'):
        line = raw.split('#', 1)[0].strip()
        if not line or line.startswith('allow '):
            continue
        folder = line.partition(':')[0].strip()
        if folder:
            folders.add(folder.split('/')[0])
    return sorted(folders)


# Where a comment, a raw string or a literal may start: the text between two of these is code, copied whole.
SPECIAL = re.compile(r'//|/\*|R"|["\']')


def code_only(text):
    """The text with comments and string and character literals blanked, lines kept where they were."""
    out, i, n = [], 0, len(text)
    while i < n:
        found = SPECIAL.search(text, i)
        if not found:
            out.append(text[i:])
            break
        if found.start() > i:
            out.append(text[i:found.start()])
            i = found.start()
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append('\n' * text.count('\n', i, j))
            i = j
        elif c == 'R':
            if i > 0 and (text[i - 1].isalnum() or text[i - 1] == '_'):
                out.append(c)  # an identifier ending in R; its quote starts an ordinary literal
                i += 1
                continue
            open_end = text.find('(', i + 2)
            delimiter = text[i + 2:open_end] if open_end >= 0 else ''
            j = text.find(')' + delimiter + '"', open_end + 1) if open_end >= 0 else -1
            j = n if j < 0 else j + len(delimiter) + 2
            out.append('""' + '\n' * text.count('\n', i, j))
            i = j
        else:
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
    return ''.join(out)


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--layers', default=os.path.join(here, 'layers.txt'))
    parser.add_argument('--exclude', action='append', default=[])
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    layers = args.layers
    excluded = [os.path.normpath(e) for e in args.exclude]
    findings = 0
    for top in library_folders(layers):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            rel_folder = os.path.relpath(folder, root)
            dirs[:] = sorted(d for d in dirs if os.path.normpath(os.path.join(rel_folder, d)) not in excluded)
            for name in sorted(files):
                if not name.endswith(EXTENSIONS):
                    continue
                rel = os.path.join(rel_folder, name).replace(os.sep, '/')
                if rel in SINKS:
                    continue
                text = code_only(open(os.path.join(folder, name), encoding='utf-8', errors='replace').read())
                for number, line in enumerate(text.split('\n'), 1):
                    for call in CALLS:
                        found = call.search(line)
                        if found:
                            print(f'{rel}:{number}: writes past the log: {found.group(0).strip()}')
                            findings += 1
                            break
    return 1 if findings else 0


if __name__ == '__main__':
    sys.exit(main())
