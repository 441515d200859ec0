#!/usr/bin/env python3
"""Checks that includes point down and that the CMake links say the same.

  check_includes.py [--root DIR]   check the tree (default: this repository)
  check_includes.py --self-test    check the fixture trees in tests/tools/ and expect their faults

Rules, for every file under src/:
  - src/platform/core includes no other area; physics never includes render.
  - a platform area includes only areas it links (its hx_area(... DEPS ...) in CMakeLists.txt,
    followed through), and every area it links is one it includes (no stale links, no missing ones).
  - src/platform/ never includes src/game/ or src/app/; src/game/ never includes src/app/.
  - only src/platform/ includes a third-party header (one that is neither the C++ standard
    library nor the operating system's); src/game/ and src/app/ use the platform for that.
  - the game's subsystems (src/game/<subsystem>/) do not include each other in a cycle.
Each fault is printed as one line, "file:line: what is wrong"; the exit status is 1 if any.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
HX_AREA = re.compile(r"^\s*hx_area\(\s*(\w+)(.*?)\)", re.S | re.M)

# Headers that come with the compiler: the C++ standard library and its C compatibility headers.
STD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution expected filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
stop_token streambuf string string_view syncstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
assert.h ctype.h errno.h float.h inttypes.h limits.h math.h stddef.h stdint.h stdio.h stdlib.h
string.h time.h
""".split())
# The operating system's own headers (POSIX); not third-party, though the platform wraps most.
OS_HEADERS = set("""
dirent.h dlfcn.h fcntl.h link.h poll.h pthread.h sched.h signal.h spawn.h termios.h unistd.h
""".split())


def third_party(inc):
    return inc not in STD_HEADERS and inc not in OS_HEADERS and not inc.startswith("sys/")

SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".c")


def area_of(path):
    """('platform', area) / ('game', subsystem) / ('app', '') for a path under src/, or None.
    Files directly in src/platform/ or src/game/ have the area ''."""
    parts = path.replace(os.sep, "/").split("/")
    if parts and parts[0] == "src":
        parts = parts[1:]
    if len(parts) < 2 or parts[0] not in ("platform", "game", "app"):
        return None
    return (parts[0], parts[1] if len(parts) > 2 and parts[0] != "app" else "")


def read_links(root):
    """hx_area name -> (declared DEPS as area names, line of the hx_area call)."""
    path = os.path.join(root, "CMakeLists.txt")
    with open(path) as f:
        text = f.read()
    links = {}
    for m in HX_AREA.finditer(text):
        name, rest = m.group(1), m.group(2)
        words = rest.split()
        deps = []
        if "DEPS" in words:
            for w in words[words.index("DEPS") + 1:]:
                if w in ("LIBS",):
                    break
                deps.append(w[3:] if w.startswith("hx_") else w)
        links[name] = (deps, text.count("\n", 0, m.start()) + 1)
    return links


def closure(links, name):
    seen, todo = set(), list(links.get(name, ((), 0))[0])
    while todo:
        d = todo.pop()
        if d not in seen:
            seen.add(d)
            todo.extend(links.get(d, ((), 0))[0])
    return seen


def scan(root):
    """Every include under src/: (file relative to root, line number, quoted?, included path)."""
    out = []
    src = os.path.join(root, "src")
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        for fn in sorted(filenames):
            if not fn.endswith(SOURCE_EXT):
                continue
            full = os.path.join(dirpath, fn)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            with open(full, errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        out.append((rel, n, m.group(1) == '"', m.group(2)))
    return out


def find_cycles(edges):
    """Strongly connected components with more than one node (Tarjan), each sorted."""
    index, low, stack, on, comps = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                comps.append(sorted(comp))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return comps


def path(edges, start, goal, within):
    """The shortest include path from start to goal through the nodes within (breadth first)."""
    prev, todo = {start: None}, [start]
    while todo:
        v = todo.pop(0)
        if v == goal:
            out = []
            while v is not None:
                out.append(v)
                v = prev[v]
            return out[::-1]
        for w in sorted(edges.get(v, ())):
            if w in within and w not in prev:
                prev[w] = v
                todo.append(w)
    return [start, "?", goal]


def check(root):
    faults = []
    links = read_links(root)
    used = {}  # platform area -> areas it includes
    game_edges = {}  # subsystem -> {subsystem: [(file, line)]}
    areas = set()  # platform areas with files
    for rel, line, quoted, inc in scan(root):
        here = area_of(rel)
        if here is None:
            continue
        if here[0] == "platform" and here[1]:
            areas.add(here[1])
        where = f"{rel}:{line}"
        project = quoted and inc.startswith(("platform/", "game/", "app/"))
        if not project:
            local = quoted and os.path.exists(os.path.join(root, os.path.dirname(rel), inc))
            if not local and third_party(inc) and here[0] != "platform":
                faults.append(f"{where}: <{inc}> is a third-party header; only src/platform/ includes those")
            continue
        there = area_of("src/" + inc)
        if there is None or there == here:
            continue
        if here[0] == "platform":
            if there[0] != "platform":
                faults.append(f"{where}: platform includes {there[0]} ({inc}); arrows point down")
                continue
            if not here[1] or not there[1]:
                continue  # the platform's top files gather every area
            used.setdefault(here[1], set()).add(there[1])
            if here[1] == "core":
                faults.append(f"{where}: core includes {there[1]} ({inc}); core depends on no other area")
            elif here[1] == "physics" and there[1] == "render":
                faults.append(f"{where}: physics includes render ({inc}); render sits above physics")
            elif here[1] in links and there[1] not in closure(links, here[1]):
                faults.append(f"{where}: {here[1]} includes {there[1]} ({inc}), which hx_{here[1]} does not link;"
                              f" an area includes only the areas below it")
        elif here[0] == "game":
            if there[0] == "app":
                faults.append(f"{where}: game includes app ({inc}); arrows point down")
            elif there[0] == "game" and here[1] and there[1]:
                game_edges.setdefault(here[1], {}).setdefault(there[1], []).append(where)

    # The links in CMakeLists.txt say what the includes say.
    for name in sorted(areas - set(links)):
        faults.append(f"src/platform/{name}/: no hx_area({name} ...) line in CMakeLists.txt")
    for name in sorted(links):
        deps, line = links[name]
        inc = used.get(name, set())
        for d in deps:
            if d not in inc:
                faults.append(f"CMakeLists.txt:{line}: hx_{name} links hx_{d}, but src/platform/{name}/ includes"
                              f" nothing of it")
        for d in sorted(inc - set(deps)):
            if d in closure(links, name):
                faults.append(f"CMakeLists.txt:{line}: src/platform/{name}/ includes {d}; list hx_{d} in hx_{name}'s"
                              f" DEPS")

    edges = {k: set(v) for k, v in game_edges.items()}
    for comp in find_cycles(edges):
        for a in comp:
            for b in sorted(game_edges.get(a, {})):
                if b in comp:
                    ring = " -> ".join([a] + path(edges, b, a, set(comp)))
                    for where in game_edges[a][b]:
                        faults.append(f"{where}: {a} includes {b}, on the include cycle {ring}")
    return faults


def self_test(root):
    """Each fixture tree under tests/tools/includes/ lists the faults it must produce in expected.txt
    (one 'file:line' per line); the check must report exactly those places."""
    base = os.path.join(root, "tests", "tools", "includes")
    ok = True
    cases = sorted(d for d in os.listdir(base) if os.path.isdir(os.path.join(base, d)))
    if not cases:
        print(f"self-test: no fixture trees in {base}")
        return False
    for case in cases:
        tree = os.path.join(base, case)
        with open(os.path.join(tree, "expected.txt")) as f:
            want = sorted(l.strip() for l in f if l.strip() and not l.startswith("#"))
        faults = check(tree)
        got = sorted(fault.split(": ", 1)[0] for fault in faults)
        if got == want:
            print(f"self-test {case}: ok ({len(faults)} faults found as expected)")
        else:
            ok = False
            print(f"self-test {case}: FAILED")
            print("  expected: " + ", ".join(want))
            print("  reported:")
            for fault in faults:
                print("    " + fault)
    return ok


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--root", default=here, help="the source tree to check (default: this repository)")
    p.add_argument("--self-test", action="store_true", help="check the fixture trees in tests/tools/includes/")
    args = p.parse_args()
    if args.self_test:
        return 0 if self_test(here) else 1
    faults = check(args.root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_includes: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
