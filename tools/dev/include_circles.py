#!/usr/bin/env python3
# Include circles among the source files of src/: a .cpp depends on the .cpp of every header it
# includes (through other headers too). Prints each circle; fails when one spans two folders.
import os, re, sys
root = sys.argv[1] if len(sys.argv) > 1 else 'src'
files = {}
for d, _, fs in os.walk(root):
    for f in fs:
        if f.endswith(('.cpp', '.h')):
            p = os.path.relpath(os.path.join(d, f), root)
            files[p] = open(os.path.join(d, f)).read()
inc = re.compile(r'#include "([^"]+)"')
def resolve(frm, name):
    c = os.path.normpath(os.path.join(os.path.dirname(frm), name))
    if c in files: return c
    if name in files: return name
    return None
hdeps = {p: [r for r in (resolve(p, n) for n in inc.findall(t)) if r] for p, t in files.items()}
def headers_of(p, seen=None):
    seen = set() if seen is None else seen
    for h in hdeps[p]:
        if h not in seen:
            seen.add(h)
            if h.endswith('.h'): headers_of(h, seen)
    return seen
unit = {}
for p in files:
    if p.endswith('.cpp'):
        deps = set()
        for h in headers_of(p):
            c = h[:-2] + '.cpp'
            if c in files and c != p: deps.add(c)
        unit[p] = deps
# Tarjan
index = {}; low = {}; st = []; on = set(); out = []; i = [0]
sys.setrecursionlimit(10000)
def sc(v):
    index[v] = low[v] = i[0]; i[0] += 1; st.append(v); on.add(v)
    for w in unit[v]:
        if w not in index: sc(w); low[v] = min(low[v], low[w])
        elif w in on: low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        comp = []
        while True:
            w = st.pop(); on.discard(w); comp.append(w)
            if w == v: break
        if len(comp) > 1: out.append(sorted(comp))
for v in unit:
    if v not in index: sc(v)
bad = 0
for c in out:
    folders = sorted({os.path.dirname(x) for x in c})
    print(len(c), 'files in', folders)
    print('   ', ' '.join(c))
    if len(folders) > 1: bad += 1
print('circles spanning more than one folder:', bad)
sys.exit(1 if bad else 0)
