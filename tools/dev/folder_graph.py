#!/usr/bin/env python3
# The graph of the folders of src/: a folder uses another when one of its files includes a
# header of the other (by a path from src/, "core/log.h", or relative to the including file).
# Prints each folder's uses and the layers, bottom first; fails when the graph has a circle,
# naming the folders on it and one include that closes it.
#
#   folder_graph.py [SRC]          SRC defaults to src
import os, re, sys

root = sys.argv[1] if len(sys.argv) > 1 else 'src'
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
files = {}
for d, _, names in os.walk(root):
    for name in names:
        if name.endswith(('.cpp', '.h')):
            path = os.path.relpath(os.path.join(d, name), root)
            with open(os.path.join(d, name), encoding='utf-8', errors='replace') as f:
                files[path] = f.read()


def folder(path):
    parts = path.split(os.sep)
    return parts[0] if len(parts) > 1 else '.'


def resolve(frm, name):
    near = os.path.normpath(os.path.join(os.path.dirname(frm), name))
    if near in files:
        return near
    return name if name in files else None


uses = {}      # folder -> {used folder: (file, included header)}
for path, text in files.items():
    a = folder(path)
    uses.setdefault(a, {})
    for name in include.findall(text):
        target = resolve(path, name)
        if target is None:
            continue
        b = folder(target)
        if b != a:
            uses[a].setdefault(b, (path, name))

# Layers: a folder's layer is one above the highest of the folders it uses; a circle leaves
# its folders without one.
layer = {}
changed = True
while changed:
    changed = False
    for a, used in uses.items():
        if a in layer or any(b not in layer for b in used):
            continue
        layer[a] = 1 + max((layer[b] for b in used), default=-1)
        changed = True

for a in sorted(uses, key=lambda f: (layer.get(f, 1 << 30), f)):
    print(f"{layer[a] if a in layer else '?':>2} {a}: {' '.join(sorted(uses[a])) or '-'}")

stuck = sorted(set(uses) - set(layer))
if not stuck:
    print('no circle among the folders')
    sys.exit(0)
# Name one circle: walk from a stuck folder along uses into stuck folders until one repeats.
walk, at = [], stuck[0]
while at not in walk:
    walk.append(at)
    at = next(b for b in sorted(uses[at]) if b in stuck and b not in layer)
circle = walk[walk.index(at):] + [at]
print('circle:', ' -> '.join(circle))
for a, b in zip(circle, circle[1:]):
    print(f'    {uses[a][b][0]} includes "{uses[a][b][1]}"')
sys.exit(1)
