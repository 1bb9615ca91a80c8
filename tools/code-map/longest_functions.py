#!/usr/bin/env python3
"""The longest function bodies under SRC, by lines from the opening brace's line to the
closing one. A light reading of C++ (comments, strings and characters blanked, braces
counted), good enough to rank functions, not to compile them.

    tools/code-map/longest_functions.py [SRC] [-n 15]
"""
import argparse
import os
import re

BLANK = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
NOT_A_FUNCTION = re.compile(r'\b(namespace|class|struct|union|enum)\b|^\s*extern\s+"C"|=\s*$|\b(if|for|while|switch|catch)\s*\(')
NAME = re.compile(r'([A-Za-z_][\w:~<>]*)\s*\([^()]*(?:\([^()]*\)[^()]*)*\)[^()]*$', re.S)


def blank(text):
    return BLANK.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)


def functions(path):
    text = blank(open(path, encoding='utf-8', errors='replace').read())
    text = re.sub(r'^\s*#[^\n]*', lambda m: ' ' * len(m.group(0)), text, flags=re.M)
    stack, start, out = [], 0, []
    line = 1
    for i, ch in enumerate(text):
        if ch == '\n':
            line += 1
        elif ch in ';':
            start = i + 1
        elif ch == '{':
            head = text[start:i]
            inside_function = any(kind == 'function' for kind, *_ in stack)
            kind = 'block'
            if not inside_function and not NOT_A_FUNCTION.search(head) and ')' in head:
                m = NAME.search(' '.join(head.split()))
                if m:
                    kind = 'function'
            elif not inside_function and re.search(r'\b(namespace|class|struct|union)\b|extern', head):
                kind = 'scope'
            name = NAME.search(' '.join(head.split())).group(1) if kind == 'function' else ''
            stack.append((kind, line, name))
            start = i + 1
        elif ch == '}':
            if stack:
                kind, first, name = stack.pop()
                if kind == 'function':
                    out.append((line - first + 1, name, first))
            start = i + 1
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('src', nargs='?', default=os.path.join(os.path.dirname(__file__), '..', '..', 'src'))
    parser.add_argument('-n', type=int, default=15)
    args = parser.parse_args()
    root = os.path.realpath(args.src)
    found = []
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if name.endswith(('.cpp', '.h')):
                path = os.path.join(folder, name)
                for length, function, first in functions(path):
                    found.append((length, function, f'{os.path.relpath(path, root)}:{first}'))
    for length, function, where in sorted(found, reverse=True)[:args.n]:
        print(f'{length:5d}  {function}  {where}')


if __name__ == '__main__':
    main()
