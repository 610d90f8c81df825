#!/usr/bin/env python3
"""Fails on any picture, sheet, font or sound the game asks for that the build's
Resources folder does not hold.

The names asked for are the string literals of the C++ sources (Classes/,
app/, engine/; comments are skipped) that end in a resource extension, the
expansions of the patterns the code builds names from, and the sounds the
game's design names (both listed in tools/art_names.py). A name is there
when the Resources folder holds it as a loose file, or, for a picture, as a
frame of one of its sprite sheets (every ".plist" with a "frames"
dictionary is read, and its frames count when its image is there). A ".pvr.ccz" sheet is there when its ".png" is, as the
engine loads it; a sheet asked for must also have its image.

  check_art_names.py --source DIR --resources DIR [--names FILE]
  check_art_names.py ... --list        print every name asked for and where
  check_art_names.py ... --expect RE   succeed only when the check fails with
                                       a message matching RE (for fixtures)

Exit status 1 when a name is missing; each is printed with the places that
ask for it.
"""
import argparse
import fnmatch
import importlib.util
import os
import pathlib
import plistlib
import re
import sys

SOURCE_FOLDERS = ["Classes", "app", "engine"]
SOURCE_SUFFIXES = {".cpp", ".h", ".hpp", ".cc"}
PICTURES = (".png", ".jpg", ".jpeg")
SHEETS = (".plist", ".pvr.ccz", ".pvr")
SOUNDS = (".mp3", ".caf", ".m4a", ".wav", ".ogg")
FONTS = (".ttf", ".otf", ".fnt")
EXTENSIONS = PICTURES + SHEETS + SOUNDS + FONTS
DIRECTIVE = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z)?[diuxXsc]")


def string_literals(text):
    """(line, value) of each string literal, outside comments, char literals
    and with raw strings read whole. Escapes are kept as written except \\"
    and \\\\, which file names never need."""
    out = []
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delim = text[i + 2:open_paren]
            close = text.find(")" + delim + '"', open_paren)
            close = n if close < 0 else close
            out.append((line, text[open_paren + 1:close]))
            end = min(n, close + len(delim) + 2)
            line += text.count("\n", i, end)
            i = end
        elif c == '"' or c == "'":
            j = i + 1
            value = []
            while j < n and text[j] != c and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n:
                    value.append(text[j + 1] if text[j + 1] in "\"'\\" else text[j:j + 2])
                    j += 2
                else:
                    value.append(text[j])
                    j += 1
            if c == '"':
                out.append((line, "".join(value)))
            i = j + 1
        elif c.isdigit():
            # Skip numbers whole: digit separators (1'000) are no char literals.
            j = i
            while j < n and (text[j].isalnum() or text[j] in "'._"):
                j += 1
            i = j
        else:
            i += 1
    return out


def is_resource_name(value):
    if not value.endswith(EXTENSIONS):
        return False
    base = os.path.basename(value)
    return not base.startswith(".") and "\n" not in value


def load_names(path):
    spec = importlib.util.spec_from_file_location("art_names", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def read_plist(path):
    try:
        with open(path, "rb") as f:
            return plistlib.load(f)
    except Exception as error:  # a corrupt table is reported, not a crash
        raise SystemExit(f"check_art_names: {path}: unreadable property list: {error}")


def pattern_values(pattern, resources):
    if "values" in pattern:
        return list(pattern["values"])
    if "range" in pattern:
        first, last = pattern["range"]
        return list(range(first, last + 1))
    table = read_plist(resources / pattern["table"])
    if "keys_of" in pattern:
        section = table.get(pattern["keys_of"], {}) if isinstance(table, dict) else {}
        return [int(k) if k.lstrip("-").isdigit() else k for k in section]
    entries = table.values() if isinstance(table, dict) else table
    return [e[pattern["field"]] for e in entries if isinstance(e, dict) and pattern["field"] in e]


def expand(pattern, resources):
    fmt = pattern["format"]
    names = []
    for value in pattern_values(pattern, resources):
        args = value if isinstance(value, tuple) else (value,)
        try:
            names.append(fmt % args)
        except (TypeError, ValueError) as error:
            raise SystemExit(f"check_art_names: pattern \"{fmt}\" cannot take {args!r}: {error}")
    return names


class Resources:
    """What a Resources folder holds: loose files, sheet frames, sheet images."""

    def __init__(self, root):
        self.root = root
        self.files = set()
        self.frames = {}
        self.sheet_images = {}
        for path in root.rglob("*"):
            if path.is_file() and "CMakeFiles" not in path.parts:
                self.files.add(path.relative_to(root).as_posix())
        for name in sorted(self.files):
            if name.endswith(".plist"):
                self._read_sheet(name)

    def _read_sheet(self, name):
        try:
            with open(self.root / name, "rb") as f:
                data = plistlib.load(f)
        except Exception:
            return  # not every property list is a sheet; unreadable ones are no sheet either
        if not isinstance(data, dict) or not isinstance(data.get("frames"), dict):
            return
        for frame in data["frames"]:
            self.frames.setdefault(frame, name)
        meta = data.get("metadata", {})
        texture = meta.get("textureFileName") if isinstance(meta, dict) else None
        base = name[: -len(".plist")]
        image = texture or base + ".png"
        for suffix in (".pvr.ccz", ".pvr"):
            if image.endswith(suffix):
                image = image[: -len(suffix)] + ".png"
        folder = os.path.dirname(name)
        self.sheet_images[name] = os.path.join(folder, image) if folder and "/" not in image else image

    def has(self, name):
        if name.endswith(FONTS):
            return name in self.files or "fonts/" + name in self.files
        for suffix in (".pvr.ccz", ".pvr"):
            if name.endswith(suffix):
                return name[: -len(suffix)] + ".png" in self.files
        if name.endswith(".plist"):
            return name in self.files and self.sheet_images.get(name, name) in self.files
        if name.endswith(PICTURES):
            # A frame of a sheet without its image would be drawn as the placeholder.
            return name in self.files or self.sheet_images.get(self.frames.get(name), "") in self.files
        return name in self.files


def asked_names(source, names, resources_root):
    """name -> places that ask for it; and the problems found on the way."""
    asked = {}
    problems = []
    formats = {p["format"] for p in names.PATTERNS}
    skipped = set(names.NOT_RESOURCES)
    for folder in SOURCE_FOLDERS:
        for path in sorted((source / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            where = path.relative_to(source).as_posix()
            for line, value in string_literals(path.read_text(encoding="utf-8", errors="replace")):
                if not is_resource_name(value) or value in skipped:
                    continue
                if DIRECTIVE.search(value):
                    if value not in formats:
                        problems.append(f"{where}:{line}: \"{value}\" is built from a pattern; "
                                        "list its values in PATTERNS (tools/art_names.py)")
                    continue
                asked.setdefault(value, []).append(f"{where}:{line}")
    for pattern in names.PATTERNS:
        for name in expand(pattern, resources_root):
            asked.setdefault(name, []).append(f"pattern \"{pattern['format']}\"")
    for name in names.SOUNDS:
        asked.setdefault(name, []).append("SOUNDS")
    return asked, problems


def check(args):
    source = pathlib.Path(args.source)
    resources_root = pathlib.Path(args.resources)
    if not resources_root.is_dir():
        return [f"check_art_names: no Resources folder at {resources_root}"], {}, 0
    names = load_names(args.names or pathlib.Path(__file__).with_name("art_names.py"))
    asked, problems = asked_names(source, names, resources_root)
    held = Resources(resources_root)

    missing = sorted(n for n in asked if not held.has(n))
    expected = list(names.EXPECTED_MISSING)
    for name in missing:
        if any(fnmatch.fnmatchcase(name, e) for e in expected):
            continue
        problems.append(f"missing: \"{name}\" (asked for by {', '.join(asked[name][:3])}"
                        f"{' and more' if len(asked[name]) > 3 else ''})")
    for entry in expected:
        if not any(fnmatch.fnmatchcase(name, entry) for name in missing):
            problems.append(f"EXPECTED_MISSING: \"{entry}\" is no longer missing; remove it (tools/art_names.py)")
    return problems, asked, len(missing)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--source", default=str(pathlib.Path(__file__).resolve().parent.parent))
    ap.add_argument("--resources", required=True)
    ap.add_argument("--names", help="the list module (default: tools/art_names.py)")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--expect", help="succeed only when the check fails with a message matching this")
    args = ap.parse_args()

    problems, asked, pending = check(args)
    if args.list:
        for name in sorted(asked):
            print(f"{name}\t{'; '.join(asked[name])}")
    if args.expect:
        if any(re.search(args.expect, p) for p in problems):
            return 0
        print(f"check_art_names: expected a failure matching {args.expect!r}, got:", file=sys.stderr)
        for p in problems or ["(no failure)"]:
            print("  " + p, file=sys.stderr)
        return 1
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check_art_names: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print(f"check_art_names: {len(asked) - pending} of {len(asked)} names asked for are there; "
          f"{pending} not drawn yet, as EXPECTED_MISSING says")
    return 0


if __name__ == "__main__":
    sys.exit(main())
