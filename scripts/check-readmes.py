#!/usr/bin/env python3
"""Checks that every folder of five or more sources has a README.md that says what the folder holds, what it
may include and where to start: its title line, then the sections "## May include" and "## Entry points".

  check-readmes.py [--root DIR]
Sources are C and C++ files and Python scripts directly in the folder (not in its subfolders); the build folders
at the root (build, build-clang, ...) and hidden folders are left out. Prints one line per folder that falls short, "FOLDER: no README.md" or
"FOLDER/README.md: no SECTION", and exits with 1 when there is one.
"""
import argparse
import os
import sys

SOURCES = ('.c', '.cc', '.cpp', '.h', '.hpp', '.inl', '.mm', '.py')
SECTIONS = ('## May include', '## Entry points')
THRESHOLD = 5


def skipped(name, at_root):
    return name.startswith('.') or (at_root and name.startswith('build'))


def problems(root):
    found = []
    for folder, subfolders, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        subfolders[:] = sorted(d for d in subfolders if not skipped(d, rel == '.'))
        if rel == '.':
            continue
        if sum(1 for f in files if f.endswith(SOURCES)) < THRESHOLD:
            continue
        readme = os.path.join(folder, 'README.md')
        if not os.path.isfile(readme):
            found.append('%s: no README.md' % rel)
            continue
        with open(readme, encoding='utf-8') as f:
            lines = [line.rstrip() for line in f]
        for section in SECTIONS:
            if section not in lines:
                found.append('%s/README.md: no %s' % (rel, section))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    args = parser.parse_args()
    found = problems(os.path.abspath(args.root))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
