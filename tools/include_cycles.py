#!/usr/bin/env python3
"""Lists the include circles of src/: groups of modules that reach each other
through their #include "..." lines. A module is a file's path without its
extension, so name.h, name.cpp and name_private.h count as one (name) and a
module whose .cpp includes a header that includes the module's own header is
no circle. Prints each circle (strongly connected group of more than one
module), largest first, and says where one joins src/pages/ with the layers
below it. With --pages-as-one every module of src/pages/ counts as the one
module "pages", so the circles left are those between the layers.

    tools/include_cycles.py [--pages-as-one] [SRC_DIR]   (default: the src/ beside tools/)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


PAGES_AS_ONE = "--pages-as-one" in sys.argv


def module_of(path):
    if PAGES_AS_ONE and path.startswith("pages/"):
        return "pages"
    stem = os.path.splitext(path)[0]
    return stem[: -len("_private")] if stem.endswith("_private") else stem


def graph(src):
    edges = {}
    for root, _, files in os.walk(src):
        for f in files:
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(root, f), src)
            mod = module_of(path)
            edges.setdefault(mod, set())
            with open(os.path.join(root, f), encoding="utf-8", errors="replace") as fh:
                for line in fh:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    inc = m.group(1)
                    # Includes are relative to src/ (or to the including file's folder).
                    for cand in (inc, os.path.normpath(os.path.join(os.path.dirname(path), inc))):
                        if os.path.exists(os.path.join(src, cand)):
                            target = module_of(cand)
                            if target != mod:
                                edges[mod].add(target)
                            break
    return edges


def circles(edges):
    """Tarjan's strongly connected components, iteratively."""
    index, low, on, stack, out = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in edges:
                    continue
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on.add(nxt)
                    work.append((nxt, iter(sorted(edges[nxt]))))
                    advanced = True
                    break
                if nxt in on:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    group.append(w)
                    if w == node:
                        break
                if len(group) > 1:
                    out.append(sorted(group))
    return sorted(out, key=lambda g: (-len(g), g))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    src = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    found = circles(graph(src))
    print(f"{len(found)} include circle(s)")
    for g in found:
        pages = [m for m in g if m.startswith("pages")]
        below = [m for m in g if not m.startswith("pages/") and m not in ("main", "mainloop")]
        joins = " (joins src/pages with the layers below)" if pages and below else ""
        print(f"- {len(g)} modules{joins}: {' '.join(g)}")


if __name__ == "__main__":
    main()
