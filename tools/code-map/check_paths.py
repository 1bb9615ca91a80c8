#!/usr/bin/env python3
"""Every path a map of the code names exists.

Reads the spans in backticks of each document given and checks those that name a file or
folder: a span with a '/' or a file extension, or a file stem with a '*' as a wildcard (such
as `*_player` or `device_context*`; a plain stem may as well be a function's name). A name is
looked for from the repository's root, from src/ and from the document's folder; a name with
no '/', in any folder of the tree. Spans that are commands (a blank), build products (build/...) or
placeholders (<...>) are not paths.

    tools/code-map/check_paths.py ROOT DOC... [--lists DOC PATTERN]...

--lists DOC PATTERN: every file matching PATTERN (relative to ROOT) is named in DOC, in
backticks by its file name, so a map that lists every one of a kind stays complete.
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


def unlisted(root, doc, pattern):
    text = open(os.path.join(root, doc), encoding='utf-8').read()
    named = {span.rstrip('/') for span in SPAN.findall(text)}
    for path in sorted(glob.glob(os.path.join(root, pattern))):
        path = path.rstrip('/')
        name = os.path.basename(path)
        if name not in named and os.path.relpath(path, root) not in named:
            yield os.path.relpath(path, root)


def main():
    root = os.path.realpath(sys.argv[1])
    docs, lists = [], []
    args = sys.argv[2:]
    while args:
        if args[0] == '--lists' and len(args) >= 3:
            lists.append((args[1], args[2]))
            args = args[3:]
        else:
            docs.append(args[0])
            args = args[1:]
    missing = 0
    for doc, pattern in lists:
        for path in unlisted(root, doc, pattern):
            print(f'{doc}: `{path}` is not listed')
            missing += 1
    for doc in docs:
        path = os.path.join(root, doc)
        doc_dir = os.path.dirname(path)
        for number, line in enumerate(open(path, encoding='utf-8'), 1):
            for span in SPAN.findall(line):
                names = candidates(span)
                if names and not exists(root, doc_dir, names):
                    print(f'{doc}:{number}: `{span}` names nothing in the tree')
                    missing += 1
    print(f'{len(docs)} documents, {len(lists)} lists, {missing} missing paths')
    return 1 if missing else 0


if __name__ == '__main__':
    raise SystemExit(main())
