#!/usr/bin/env python3
"""The game's layering, read off the #include lines of Classes/.

Classes/ is built in layers: state/ (the model) at the bottom, then the
subsystems (city/, clones/, progression/, online/) and the widgets (ui/),
and shell/ on top. This check fails when a file reaches up or sideways
where it must not:

  1. A file in state/ includes nothing from ui/ or shell/, no engine header
     that draws or takes touches (engine/render/, engine/actions/,
     engine/menu/, engine/input/, engine/backends/, and engine/scene/ but
     for Node.h and Director.h) and no screen header, neither directly nor
     through the game's headers it includes.
  2. A file in ui/ includes nothing from city/, clones/ or shell/.
  3. A rule file (a name ending in "Rules.h" or "Rules.cpp") includes no
     screen header, neither directly nor through the game's headers it
     includes.

A "screen header" is a header of Classes/ that declares a class deriving,
directly or through other classes, from engine::Node: every layer, scene,
sprite, label, menu and popup is one. The engine's own headers are not
screens (they are the engine, not the game's screens); which classes
derive from engine::Node is read from engine/ and Classes/ alike.
QMNotification, a node that only carries the notification calls to the
platform and draws nothing, is not a screen.

Only quoted includes are read ("dir/File.h"); a commented-out line or a
system header is not an arrow. Usage:

  check_layers.py [SOURCE_ROOT]

prints every broken rule with the file, line and the chain of includes
that leads to the screen, and exits 1 when there is one.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.MULTILINE)
# "class Name final : public Base, private Other {" (also struct); the
# bases are read up to the opening brace.
CLASS = re.compile(r'\b(?:class|struct)\s+(\w+)(?:\s+final)?\s*:\s*([^{;]+)\{')

NODE_ROOT = "Node"
NOT_SCREENS = {"QMNotification"}

STATE_FORBIDDEN = ("ui/", "shell/", "engine/render/", "engine/actions/", "engine/menu/", "engine/input/",
                   "engine/backends/", "engine/scene/")
# The scene headers the model may use: the node QMNotification is, and the
# Director for the window's size and ending the app.
STATE_ALLOWED = ("engine/scene/Node.h", "engine/scene/Director.h")
UI_FORBIDDEN = ("city/", "clones/", "shell/")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.DOTALL)
    return re.sub(r"//[^\n]*", "", text)


def read_sources(root, folder, suffixes):
    """Relative path (as included: "state/SharedData.h") -> comment-free text."""
    sources = {}
    base = os.path.join(root, folder)
    for directory, _, names in os.walk(base):
        for name in names:
            if name.endswith(suffixes):
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    sources[os.path.relpath(path, base).replace(os.sep, "/")] = strip_comments(f.read())
    return sources


def class_bases(texts):
    """Class name -> the names in its base clause. A template's arguments
    count as bases: the back-key receivers derive from the node class they
    are given."""
    keywords = {"public", "protected", "private", "virtual", "engine", "std"}
    bases = {}
    for text in texts:
        for match in CLASS.finditer(text):
            names = [w for w in re.findall(r"[A-Za-z_]\w*", match.group(2)) if w not in keywords]
            bases.setdefault(match.group(1), []).extend(names)
    return bases


def node_classes(bases):
    """Every class that derives from engine::Node, and Node itself."""
    nodes = {NODE_ROOT}
    changed = True
    while changed:
        changed = False
        for name, parents in bases.items():
            if name not in nodes and any(p in nodes for p in parents):
                nodes.add(name)
                changed = True
    return nodes


def screen_headers(game, nodes):
    """Game header -> the node class it declares, for the screen headers."""
    screens = {}
    for path, text in game.items():
        if not path.endswith(".h"):
            continue
        for match in CLASS.finditer(text):
            name = match.group(1)
            if name in nodes and name not in NOT_SCREENS:
                screens[path] = name
                break
    return screens


def includes(text):
    """(line number, included path) of each quoted include."""
    found = []
    for match in INCLUDE.finditer(text):
        found.append((text.count("\n", 0, match.start()) + 1, match.group(1)))
    return found


def chain_to_screen(start, game, screens):
    """The include chain from a game header to a screen header, or None."""
    seen = {start}
    queue = [[start]]
    while queue:
        chain = queue.pop(0)
        if chain[-1] in screens:
            return chain
        for _, included in includes(game.get(chain[-1], "")):
            if included in game and included not in seen:
                seen.add(included)
                queue.append(chain + [included])
    return None


def is_rule_file(path):
    name = path.rsplit("/", 1)[-1]
    return name.endswith(("Rules.h", "Rules.cpp"))


def check(root):
    """The broken rules under root (a tree with Classes/ and engine/), as text lines."""
    game = read_sources(root, "Classes", (".h", ".cpp"))
    engine = read_sources(root, "engine", (".h",))
    nodes = node_classes(class_bases(list(engine.values()) + list(game.values())))
    screens = screen_headers(game, nodes)

    problems = []
    for path in sorted(game):
        state = path.startswith("state/")
        ui = path.startswith("ui/")
        rule = is_rule_file(path)
        if not (state or ui or rule):
            continue
        for line, included in includes(game[path]):
            where = "Classes/%s:%d" % (path, line)
            if state and included.startswith(STATE_FORBIDDEN) and included not in STATE_ALLOWED:
                problems.append('%s: state/ includes "%s": the model draws nothing and sits below ui/ and shell/'
                                % (where, included))
                continue
            if ui and included.startswith(UI_FORBIDDEN):
                problems.append('%s: ui/ includes "%s": the widgets sit below city/, clones/ and shell/'
                                % (where, included))
                continue
            if (state or rule) and included in game:
                chain = chain_to_screen(included, game, screens)
                if chain:
                    what = "state/" if state else "a rule file"
                    problems.append('%s: %s includes the screen %s (%s)'
                                    % (where, what, screens[chain[-1]], " -> ".join(chain)))
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.path.isdir(os.path.join(root, "Classes")):
        print("check_layers: no Classes/ folder under %s" % root, file=sys.stderr)
        return 2
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print("check_layers: %d include(s) break the layering" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
