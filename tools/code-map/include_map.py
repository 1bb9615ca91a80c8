#!/usr/bin/env python3
"""The rooms of a source tree and the include arrows between them.

A room is a folder under SRC (src/metafile/emf/ is a room of its own, and so is the face,
src/metafile/ itself). An arrow is one room including a header of another; an arrow runs back
up when it closes a circle (its two rooms reach each other), which is what a layered plan
must not have. Files that include each other in a circle are listed too.

    tools/code-map/include_map.py [SRC] [--under metafile] [--arrows] [--check]

--check fails (status 1) on an arrow running back up, on units in a circle, and on a file
outside the metafile player that includes more than its face (the headers in src/metafile/
itself: metafile.h and color_ref.h).
"""
import argparse
import collections
import os
import re

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources(root):
    for folder, _, names in os.walk(root):
        for name in names:
            if name.endswith(('.h', '.cpp')):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root)


def strongly_connected(nodes, edges):
    index, low, stack, on, out = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = set()
            while True:
                w = stack.pop()
                on.discard(w)
                group.add(w)
                if w == v:
                    break
            out.append(group)

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('src', nargs='?', default=os.path.join(os.path.dirname(__file__), '..', '..', 'src'))
    parser.add_argument('--under', default='', help='count only rooms inside this folder (e.g. metafile)')
    parser.add_argument('--arrows', action='store_true', help='list every arrow')
    parser.add_argument('--check', action='store_true', help='fail on circles and on the player entered past its face')
    args = parser.parse_args()
    root = os.path.realpath(args.src)
    files = set(sources(root))
    inside = lambda f: not args.under or f == args.under or f.startswith(args.under.rstrip('/') + '/')
    file_edges = collections.defaultdict(set)
    for f in files:
        text = open(os.path.join(root, f), encoding='utf-8', errors='replace').read()
        for target in INCLUDE.findall(text):
            if target in files and target != f:
                file_edges[f].add(target)
    room = lambda f: os.path.dirname(f) or '.'
    rooms = {room(f) for f in files if inside(f)}
    arrows = collections.Counter()
    for f, targets in file_edges.items():
        for t in targets:
            if inside(f) and inside(t) and room(f) != room(t):
                arrows[(room(f), room(t))] += 1
    room_edges = collections.defaultdict(set)
    for a, b in arrows:
        room_edges[a].add(b)
    circles = [g for g in strongly_connected(rooms, room_edges) if len(g) > 1]
    back = sorted((a, b) for a, b in arrows if any(a in g and b in g for g in circles))
    # Headers by units: a .h and its .cpp are one unit, so a file including its own header is no circle.
    unit = lambda f: os.path.splitext(f)[0]
    unit_edges = collections.defaultdict(set)
    for f, targets in file_edges.items():
        for t in targets:
            if inside(f) and inside(t) and unit(f) != unit(t):
                unit_edges[unit(f)].add(unit(t))
    unit_circles = [g for g in strongly_connected({unit(f) for f in files if inside(f)}, unit_edges) if len(g) > 1]
    unit_arrows = sum(len(t) for t in unit_edges.values())
    print(f'rooms {len(rooms)}, include arrows {len(arrows)}, arrows running back up {len(back)}; '
          f'units {len({unit(f) for f in files if inside(f)})}, unit arrows {unit_arrows}, '
          f'units in a circle {sum(len(g) for g in unit_circles)}')
    for a, b in back:
        print(f'  back up: {a} -> {b}')
    for g in unit_circles:
        print('  units in a circle: ' + ' <-> '.join(sorted(g)))
    if args.arrows:
        for (a, b), n in sorted(arrows.items()):
            print(f'  {a} -> {b} ({n})')
    past_face = sorted((f, t) for f, targets in file_edges.items() for t in targets
                       if not f.startswith('metafile/') and t.startswith('metafile/') and t.count('/') > 1)
    for f, t in past_face:
        print(f'  past the face: {f} includes {t}')
    if args.check and (back or unit_circles or past_face):
        return 1
    return 0


if __name__ == '__main__':
    raise SystemExit(main())
