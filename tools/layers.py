#!/usr/bin/env python3
"""The layer check: every #include in src/ goes downward, and no two folders include each other.

    python3 tools/layers.py [SRC_DIR]      (default: src/ beside this script's folder)

Prints one line per broken rule (file:line, the include, the rule) and exits 1; prints a one-line
summary and exits 0 when the tree keeps its layers. Run by `./dev test` and by .ci/run.

The layers, top to bottom (a folder may include its own files and any layer below it):

    app                         the executable and the window's glue to the game
    autoplay report             the autoplayer; the balancing report
    sim                         the headless run: script, recorders, timeline
    content                     the scene builders
    the game folders            core feedback factory upgrades logistics powerhouse shipyard
                                interaction sidescenes: each other, but never in a loop
    view                        the window: the engine only, never the game
    platform                    the engine: its modules, never in a loop. platform/core's World
                                owns the other modules, so they never include World.h (their
                                `current()` accessors are defined in World.cpp)

Third-party headers stay behind their one module: Bullet in platform/physics, SQLite in
platform/store, SDL, OpenGL and Dear ImGui in view/.

A header that includes none of our headers (Assert.h, Math.h, Time.h, ...) is vocabulary: an
include of it cannot close a loop of files, so it does not count toward a loop of folders.
"""
import os
import re
import sys

GAME = {"core", "feedback", "factory", "upgrades", "logistics", "powerhouse", "shipyard", "interaction", "sidescenes"}
# What each top folder may include besides itself; "game" and "platform" stand for those groups.
ALLOWED = {
    "app": {"autoplay", "report", "sim", "content", "game", "view", "platform"},
    "autoplay": {"sim", "content", "game", "platform"},
    "report": {"platform"},
    "sim": {"content", "game", "platform"},
    "content": {"game", "platform"},
    "game": {"game", "platform"},
    "view": {"platform"},
    "platform": {"platform"},
}
# Third-party headers (by prefix of the <...> name) and the one folder allowed to include them.
THIRD_PARTY = [
    (("btBullet", "Bullet", "LinearMath/", "BulletCollision/", "BulletDynamics/"), "platform/physics"),
    (("sqlite3",), "platform/store"),
    (("SDL", "GL/", "GLES", "EGL/", "imgui", "backends/imgui"), "view"),
]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def node_of(path):
    """The folder a file of src/ belongs to: 'core', 'content', 'platform/physics'."""
    parts = path.split("/")
    return parts[0] if parts[0] != "platform" else "platform/" + parts[1]


def group_of(node):
    if node in GAME:
        return "game"
    return node.split("/")[0]


def read_includes(src):
    """{relative path: [(line number, '<' or '"', name)]} for every .h/.cpp under src."""
    files = {}
    for root, _, names in os.walk(src):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            found = []
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        found.append((number, m.group(1), m.group(2)))
            files[rel] = found
    return files


def loops(edges):
    """The strongly connected parts (more than one node) of {node: {node}}, Tarjan's way."""
    index, low, stack, on_stack, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                out.append(sorted(part))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def check(src):
    files = read_includes(src)
    ours = set(files)
    leaves = {f for f, incs in files.items() if not any(kind == '"' and name in ours for _, kind, name in incs)}
    problems = []
    edges, where = {}, {}
    for path, incs in sorted(files.items()):
        me = node_of(path)
        for number, kind, name in incs:
            at = f"src/{path}:{number}"
            if kind == "<":
                for prefixes, owner in THIRD_PARTY:
                    if name.startswith(prefixes) and not (me == owner or me.startswith(owner + "/")):
                        problems.append(f'{at}: <{name}> belongs behind {owner}/ only')
                continue
            if name not in ours:
                problems.append(f'{at}: "{name}" is no file of src/ (includes of ours are written from src/)')
                continue
            other = node_of(name)
            if other == me:
                continue
            if group_of(other) not in ALLOWED[group_of(me)] and group_of(other) != group_of(me):
                problems.append(f'{at}: {me} includes "{name}" from {other}, a layer above it or beside it')
                continue
            if name in leaves:
                continue
            edges.setdefault(me, set()).add(other)
            where.setdefault((me, other), at)
    for part in loops(edges):
        members = set(part)
        links = [f"{a} -> {b} ({where[(a, b)]})" for a in part for b in sorted(edges.get(a, ())) if b in members]
        problems.append("loop between " + ", ".join(part) + ": " + "; ".join(links))
    return problems, len(files)


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    problems, count = check(src)
    for p in problems:
        print(p)
    if problems:
        print(f"layers: {len(problems)} problem(s) in {count} files", file=sys.stderr)
        return 1
    print(f"layers: {count} files keep their layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
