#!/usr/bin/env python3
"""The layer check of src/: every include points to the including file's own layer or one below
it, and no two units (a .h with its .cpp) include each other, directly or round a loop.

    python3 tools/layers.py [REPO]

Prints each upward include and each loop, then a summary; exits 1 if there is any. The build
enforces the first rule too (each library's include path holds only its own and lower layers);
this check also finds loops, and runs without a build.
"""
import os
import re
import sys

LAYERS = ["protocol", "expr", "codec", "panel", "instruments", "document", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def sources(repo):
    for root, _, names in os.walk(os.path.join(repo, "src")):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(root, name), os.path.join(repo, "src"))


def layer(path):
    top = path.split(os.sep)[0]
    return LAYERS.index(top) if top in LAYERS else None


def unit(path):
    return os.path.splitext(path)[0]


def resolve(path, target, known):
    # As the compiler does: beside the including file first, then from the layer folders.
    for candidate in (os.path.normpath(os.path.join(os.path.dirname(path), target)), os.path.normpath(target)):
        if candidate in known:
            return candidate
    return None


def find_loops(graph):
    """Strongly connected groups of more than one unit (Tarjan), each sorted."""
    index, low, stack, on_stack, loops = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                loops.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return loops


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    files = list(sources(repo))
    known = set(files)
    upward, graph = [], {}
    for path in files:
        with open(os.path.join(repo, "src", path), encoding="utf-8") as f:
            text = f.read()
        for target in INCLUDE.findall(text):
            found = resolve(path, target, known)
            if found is None:
                continue  # not one of ours (generated files, system headers in quotes)
            own, other = layer(path), layer(found)
            if own is not None and other is not None and other > own:
                upward.append(f"{path}: includes {found} ({LAYERS[other]} is above {LAYERS[own]})")
            if unit(found) != unit(path):
                graph.setdefault(unit(path), set()).add(unit(found))
    loops = find_loops(graph)
    for line in upward:
        print(line)
    for group in loops:
        print("loop: " + " -> ".join(group))
    print(f"layers: {len(files)} files, {len(upward)} upward includes, {len(loops)} loops of units")
    return 1 if upward or loops else 0


if __name__ == "__main__":
    sys.exit(main())
