#!/usr/bin/env python3
"""Checks that every #include "..." of the tree points down the layers of scripts/layers.txt.

Prints one line per include that the table does not allow ("file:line: <folder> may not include <header>") and
exits with 1 when there is one; exits with 2 when the table itself is wrong (an unknown folder, a cycle).
  check-includes.py [--root DIR] [--layers FILE] [--exclude DIR]...
"""
import argparse
import os
import re
import sys

OPEN_FOLDERS = ('tests', 'tools', 'bench', 'content')  # on top of everything: may include anything
EXTENSIONS = ('.h', '.hpp', '.c', '.cpp', '.inl', '.inc', '.def')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def fail_table(path, number, message):
    print(f'{path}:{number}: {message}', file=sys.stderr)
    sys.exit(2)


def read_table(path):
    lower, allowed = {}, []
    for number, raw in enumerate(open(path, encoding='utf-8'), 1):
        line = raw.split('#', 1)[0].strip()
        if not line:
            continue
        if line.startswith('allow '):
            parts = line[len('allow '):].split('->')
            if len(parts) != 2 or not parts[0].strip() or not parts[1].strip():
                fail_table(path, number, 'an exception reads "allow <from> -> <to>"')
            allowed.append((parts[0].strip(), parts[1].strip(), number))
            continue
        folder, colon, rest = line.partition(':')
        if not colon or not folder.strip():
            fail_table(path, number, 'a layer reads "<folder>: <lower folders>"')
        folder = folder.strip()
        if folder in lower:
            fail_table(path, number, f'{folder} appears twice')
        lower[folder] = (rest.split(), number)
    for folder, (below, number) in lower.items():
        for other in below:
            if other not in lower:
                fail_table(path, number, f'{folder} names {other}, which has no line of its own')
    # Everything a folder may include: itself and the closure of its lower folders. A cycle is a table error.
    reach, state = {}, {}

    def visit(folder, chain):
        if state.get(folder) == 'done':
            return reach[folder]
        if state.get(folder) == 'open':
            fail_table(path, lower[folder][1], 'the layers form a cycle: ' + ' -> '.join(chain + [folder]))
        state[folder] = 'open'
        result = {folder}
        for other in lower[folder][0]:
            result |= visit(other, chain + [folder])
        state[folder] = 'done'
        reach[folder] = result
        return result

    for folder in lower:
        visit(folder, [])
    return reach, allowed


def layer_of(path, layers):
    best = None
    for folder in layers:
        if (path == folder or path.startswith(folder + '/')) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def covers(pattern, path):
    return path == pattern or path.startswith(pattern + '/')


def source_files(root, excluded):
    for top in sorted(os.listdir(root)):
        if top.startswith('.') or top.startswith('build') or not os.path.isdir(os.path.join(root, top)):
            continue
        for directory, subdirs, files in os.walk(os.path.join(root, top)):
            relative_dir = os.path.relpath(directory, root).replace(os.sep, '/')
            subdirs[:] = sorted(d for d in subdirs if f'{relative_dir}/{d}' not in excluded)
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield f'{relative_dir}/{name}'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--layers', default=os.path.join(here, 'layers.txt'))
    parser.add_argument('--exclude', action='append', default=[], help='a folder of the tree not to check')
    args = parser.parse_args()
    reach, allowed = read_table(args.layers)
    tops = {folder.split('/')[0] for folder in reach} | set(OPEN_FOLDERS)
    used = set()
    violations = 0
    for path in source_files(args.root, set(args.exclude)):
        top = path.split('/')[0]
        if top not in tops:
            continue
        source_layer = layer_of(path, reach)
        if source_layer is None:
            if top not in OPEN_FOLDERS:
                print(f'{path}: no line of {os.path.basename(args.layers)} holds this file')
                violations += 1
            continue
        with open(os.path.join(args.root, path), encoding='utf-8', errors='replace') as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = match.group(1)
                if header.split('/')[0] not in tops:
                    # A header beside the file ("Foo.h") or of a library outside the tree.
                    beside = os.path.normpath(os.path.join(os.path.dirname(path), header)).replace(os.sep, '/')
                    if not os.path.exists(os.path.join(args.root, beside)):
                        continue
                    header = beside
                target_layer = layer_of(header, reach)
                if target_layer in reach[source_layer]:
                    continue
                exceptions = [i for i, (src, dst, _) in enumerate(allowed) if covers(src, path) and covers(dst, header)]
                if exceptions:
                    used.update(exceptions)
                    continue
                shown = target_layer or header.split('/')[0]
                print(f'{path}:{number}: {source_layer} may not include {header} ({shown} is not below it)')
                violations += 1
    for index, (src, dst, number) in enumerate(allowed):
        if index not in used:
            print(f'note: {os.path.basename(args.layers)}:{number}: "allow {src} -> {dst}" is no longer needed')
    if violations:
        print(f'{violations} include(s) against the layers of {args.layers}')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
