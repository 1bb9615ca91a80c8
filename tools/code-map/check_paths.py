#!/usr/bin/env python3
"""Every path a map of the code names exists.

Reads the spans in backticks of each document given and checks those that name a file or
folder: a span with a '/' or a file extension, or a file stem with a '*' as a wildcard (such
as `*_player` or `device_context*`; a plain stem may as well be a function's name). A name is
looked for from the repository's root, from src/ and from the document's folder; a name with
no '/', in any folder of the tree. Spans that are commands (a blank), build products (build/...) or
placeholders (<...>) are not paths.

    tools/code-map/check_paths.py ROOT DOC...
"""
import fnmatch
import glob
import os
import re
import sys

SPAN = re.compile(r'`([^`\n]+)`')
EXTENSION = re.compile(r'\.(h|cpp|c|sh|py|md|txt|cmake|qrc|json|tsv|dict|supp)$')
STEM = re.compile(r'^[a-z0-9*][a-z0-9_*]*_[a-z0-9_*]*$')


def candidates(span):
    if ' ' in span or '<' in span or span.startswith(('build', '-', '$', '/')) or '::' in span:
        return None
    name = span.rstrip('/')
    if '/' in span or EXTENSION.search(span):
        return [name]
    if STEM.match(span) and '*' in span:
        return [name + '.*', name]
    return None


_tree = None


def tree_names(root):
    global _tree
    if _tree is None:
        _tree = set()
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(('.', 'build'))]
            _tree.update(files)
            _tree.update(dirs)
    return _tree


def exists(root, doc_dir, names):
    bases = [root, os.path.join(root, 'src'), doc_dir]
    for name in names:
        for base in bases:
            if glob.glob(os.path.join(base, name)):
                return True
        if '/' not in name and any(fnmatch.fnmatch(f, name) for f in tree_names(root)):
            return True
    return False


def main():
    root = os.path.realpath(sys.argv[1])
    missing = 0
    for doc in sys.argv[2:]:
        path = os.path.join(root, doc)
        doc_dir = os.path.dirname(path)
        for number, line in enumerate(open(path, encoding='utf-8'), 1):
            for span in SPAN.findall(line):
                names = candidates(span)
                if names and not exists(root, doc_dir, names):
                    print(f'{doc}:{number}: `{span}` names nothing in the tree')
                    missing += 1
    print(f'{len(sys.argv) - 2} documents, {missing} missing paths')
    return 1 if missing else 0


if __name__ == '__main__':
    raise SystemExit(main())
