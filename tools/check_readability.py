#!/usr/bin/python3
r"""Checks that every label a player can see on a screen is readable.

Input: the scene dump of a frame (the script command `dump`, or `check NAME`,
which writes NAME.json with NAME.png of the same frame) and the screenshot
of that frame. The dump gives per node its kind, draw order ("order"),
displayed opacity and world box in design points, per sprite the box of its
drawn pixels ("inkBox"), and per label its text colour, the box of its
drawn glyphs ("textBox") and of each line ("textLines"), the share of the
text box each node drawn later covers with opaque pixels ("coveredBy") and
the share hidden under (nearly) fully opaque ones ("hiddenShare").

Which labels are checked: shown labels (their node and ancestors visible,
on the screen) with a displayed opacity above 0, a text that is not blank
and drawn glyphs, unless they are behind a backdrop or hidden whole, as the
city and the HUD are behind a popup's dimmer on purpose:
- behind a backdrop: drawn before a colour layer with an opacity of 64 or
  more that holds the whole screen, or that runs the screen's whole width
  and holds the label's text box (the dimmer a banner slides down with,
  which stops under the banner's own bar), or before a picture that holds
  the whole screen and covers half the label's text box or more;
- hidden whole: (nearly) fully opaque pixels of what is drawn later cover
  99% of its text box or more, as a cover over a formula not yet bought
  does, or the tiles of a full-screen gallery over the HUD. A cover that
  lets the text show through, or leaves some of it out, is a fault (see
  covered).

The news ticker's story (a label tagged 703 straight on the city screen,
MainGameLayer) scrolls on and off its bar, under the bar's sign and the
counters at its ends, on purpose: it is checked only in a frame in which its
whole text stands on the screen with nothing drawn over it; sliding on or
off, it is passing by, not read there.

The rules, each reported with the label's text and text box:

outside   The text box runs off the screen, or outside the panel it sits
          on. The panel is the node drawn last before the label (its
          ancestors or anything underneath) that is a sprite, nine-slice,
          colour layer or menu item, is shown with an opacity above 0, not
          itself behind a backdrop drawn before the label, does not hold the
          whole screen (a full-screen background is no panel) and holds at
          least half of the label's text box. A sprite's extent is the box
          of its drawn pixels ("inkBox"), not its transparent margin. A
          label over no such node only has to stay on the screen. A panel
          made of tiles (the same picture under the same parent, touching)
          extends over all of them. Half a point of slack each side.
overlap   Lines of two checked labels overlap by more than half a point
          each way (lines, so that a label set in the blank line of a
          text of several lines is no overlap).
covered   Opaque pixels of a sprite, nine-slice or colour layer drawn later
          lie over 3% or more of the text box (a backdrop excepted).
contrast  The contrast ratio between the text colour and the background is
          below 4.5:1, by the relative luminance of the web accessibility
          guidelines (level AA), in the worst piece of the text: each line
          is cut along into pieces about two line heights long, so that a
          title half over a picture fails where it crosses it. The
          background of a piece is estimated from the screenshot: the
          pixels of the piece grown by one point each side, leaving out
          those within a distance of 48 (RGB, 0..255 a channel) of the text
          colour (the glyphs and their edges); the rest are binned by their
          top four bits a channel and the background is the mean colour of
          the fullest bin. When fewer than 8 pixels are left, text and
          ground are taken as one colour (ratio 1). A label drawn below full
          opacity is taken in its colour blended over that background.
          Incidental text, which the guidelines leave out of the contrast
          rule, is not held to it (the other rules still apply): the
          caption of a control shown as unavailable, drawn at under 60% of
          the opacity of the menu item it is on (the game dims the caption
          of a button that cannot act to about half), and decoration, a
          label drawn at 32 of 255 or fainter (a watermark).

Design points map to screenshot pixels as the game maps them to the window:
the 320 x 480 design area scaled by the larger of width / 320 and
height / 480, centred, the overflow cropped, y up.

Usage:
  check_readability.py DUMP.json SHOT.png
      checks one frame; exit status 1 when a label fails, listing each.
  check_readability.py --dir DIR [--known FILE] [--prefix ROAD]
      checks every NAME.json in DIR with its NAME.png (the screen's name is
      NAME, or ROAD/NAME with a prefix; then only the list's lines of
      ROAD/ screens are this run's). Problems listed in FILE do not fail
      the run; any other does, and so does a listed problem that no longer
      shows, so the list only shrinks. FILE has one problem a line, `SCREEN RULE "TEXT"` (an
      overlap names the first label of the pair; a TEXT ending in "..."
      stands for every text it starts; \" and \n inside), then `#` and the
      reason; blank lines and lines starting with `#` are skipped. A run
      that fails prints the lines that would list its new problems.
Exit status: 0 when clean, 1 on problems, 2 on bad input.
"""

import argparse
import json
import os
import re
import sys

from PIL import Image

DESIGN_WIDTH = 320.0
DESIGN_HEIGHT = 480.0
SLACK = 0.5
BACKDROP_LAYER_OPACITY = 64
COVER_SHARE = 0.03
HIDDEN_SHARE = 0.99
MIN_CONTRAST = 4.5
NEAR_TEXT = 48
PANEL_KINDS = ("sprite", "nineSlice", "colorLayer", "menuItem")
COVER_KINDS = ("sprite", "nineSlice", "colorLayer")
INACTIVE_SHARE = 0.6
DECORATION_OPACITY = 32


class Box:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = float(x), float(y), float(w), float(h)

    @staticmethod
    def of(d):
        if not d or any(d.get(k) is None for k in ("x", "y", "width", "height")):
            return None
        return Box(d["x"], d["y"], d["width"], d["height"])

    @property
    def right(self):
        return self.x + self.w

    @property
    def top(self):
        return self.y + self.h

    def area(self):
        return max(0.0, self.w) * max(0.0, self.h)

    def intersection(self, o):
        x0, y0 = max(self.x, o.x), max(self.y, o.y)
        x1, y1 = min(self.right, o.right), min(self.top, o.top)
        return Box(x0, y0, max(0.0, x1 - x0), max(0.0, y1 - y0))

    def union(self, o):
        x0, y0 = min(self.x, o.x), min(self.y, o.y)
        return Box(x0, y0, max(self.right, o.right) - x0, max(self.top, o.top) - y0)

    def holds(self, o, slack=SLACK):
        return (o.x >= self.x - slack and o.y >= self.y - slack and o.right <= self.right + slack
                and o.top <= self.top + slack)

    def __str__(self):
        return "(%g, %g, %g x %g)" % (round(self.x, 1), round(self.y, 1), round(self.w, 1), round(self.h, 1))


class Screen:
    """The window the screenshot shows, in design points and pixels."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.scale = max(width / DESIGN_WIDTH, height / DESIGN_HEIGHT)
        self.offset_x = (width - DESIGN_WIDTH * self.scale) / 2
        self.offset_y = (height - DESIGN_HEIGHT * self.scale) / 2
        vw, vh = width / self.scale, height / self.scale
        self.box = Box((DESIGN_WIDTH - vw) / 2, (DESIGN_HEIGHT - vh) / 2, vw, vh)

    def pixels(self, box):
        """The pixel rectangle (left, top, right, bottom) of a design box, clipped."""
        left = self.offset_x + box.x * self.scale
        right = self.offset_x + box.right * self.scale
        top = self.height - self.offset_y - box.top * self.scale
        bottom = self.height - self.offset_y - box.y * self.scale
        clip = lambda v, hi: int(min(max(v, 0), hi))
        return (clip(left + 0.5, self.width), clip(top + 0.5, self.height), clip(right + 0.5, self.width),
                clip(bottom + 0.5, self.height))


NEWS_STORY_TAG = 703
NEWS_STORY_PARENT = "MainGameLayer"


def flatten(root):
    nodes = []

    def walk(node, ancestors):
        entry = dict(node)
        entry["ancestors"] = ancestors
        entry["boxObj"] = Box.of(node.get("box"))
        entry["textBoxObj"] = Box.of(node.get("textBox"))
        # A picture's panel is where its pixels are, not its transparent margin.
        entry["panelBox"] = Box.of(node.get("inkBox")) or entry["boxObj"]
        lines = [Box.of(b) for b in node.get("textLines", [])]
        entry["lineBoxes"] = [b for b in lines if b] or ([entry["textBoxObj"]] if entry["textBoxObj"] else [])
        nodes.append(entry)
        own = ancestors + [len(nodes) - 1]
        for child in node.get("children", []):
            walk(child, own)

    walk(root, [])
    return nodes


def luminance(rgb):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast_ratio(a, b):
    la, lb = luminance(a), luminance(b)
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def background_of(image, screen, box, text_rgb):
    """The dominant colour around and between the glyphs; None when none is seen."""
    grown = Box(box.x - 1, box.y - 1, box.w + 2, box.h + 2)
    left, top, right, bottom = screen.pixels(grown)
    if right <= left or bottom <= top:
        return None
    region = image.crop((left, top, right, bottom))
    bins = {}
    for pixel in region.getdata():
        rgb = pixel[:3]
        if distance(rgb, text_rgb) <= NEAR_TEXT:
            continue
        key = (rgb[0] >> 4, rgb[1] >> 4, rgb[2] >> 4)
        entry = bins.setdefault(key, [0, 0, 0, 0])
        entry[0] += 1
        entry[1] += rgb[0]
        entry[2] += rgb[1]
        entry[3] += rgb[2]
    if not bins:
        return None
    count, r, g, b = max(bins.values(), key=lambda e: e[0])
    if sum(e[0] for e in bins.values()) < 8:
        return None
    return (r / count, g / count, b / count)


def segments(lines):
    """Each line cut along into pieces about two line heights long (six points at least)."""
    for line in lines:
        step = max(6.0, 2 * line.h)
        count = max(1, int(round(line.w / step)))
        for i in range(count):
            yield Box(line.x + i * line.w / count, line.y, line.w / count, line.h)


def holds_screen(box, screen):
    return box is not None and box.holds(screen.box, slack=1.0)


def spans_screen(box, screen):
    """Runs the screen's whole width (a dimmer that may stop short of its top or foot)."""
    return box is not None and box.x <= screen.box.x + 1.0 and box.right >= screen.box.right - 1.0


def check_frame(dump, image):
    """Problems of one frame: a list of (rule, text, message)."""
    screen = Screen(*image.size)
    image = image.convert("RGB")
    nodes = flatten(dump)
    by_order = {n.get("order"): n for n in nodes if "order" in n}

    def drawn(n):
        return n.get("shown") and n.get("opacity", 255) > 0 and n["boxObj"] is not None

    def backdrop_over(label):
        """Whether a backdrop or a cover drawn after `label` hides it."""
        for cover in label.get("coveredBy", []):
            node = by_order.get(cover["order"])
            if not node:
                continue
            if holds_screen(node["boxObj"], screen) and cover["share"] >= 0.5:
                return True
        if label.get("hiddenShare", 0) >= HIDDEN_SHARE:
            return True
        for n in dimmers:
            if (n["order"] > label["order"] and n.get("opacity", 0) >= BACKDROP_LAYER_OPACITY
                    and n["boxObj"].holds(label["textBoxObj"])):
                return True
        return False

    dimmers = [n for n in nodes if n.get("kind") == "colorLayer" and drawn(n) and spans_screen(n["boxObj"], screen)]
    layers = [n for n in dimmers if holds_screen(n["boxObj"], screen)]

    def passing_story(label, box):
        """The ticker's story on its way on or off the bar."""
        parent = nodes[label["ancestors"][-1]] if label.get("ancestors") else None
        if label.get("tag") != NEWS_STORY_TAG or not parent or parent.get("class") != NEWS_STORY_PARENT:
            return False
        return not screen.box.holds(box, slack=0.5) or any(c.get("share", 0) > 0 for c in label.get("coveredBy", []))

    def incidental(label):
        """Text the contrast rule leaves out: a dimmed caption of an unavailable control, or decoration."""
        opacity = label.get("opacity", 255)
        if opacity <= DECORATION_OPACITY:
            return True
        items = [nodes[i] for i in label["ancestors"] if nodes[i].get("kind") == "menuItem"]
        return bool(items) and opacity < INACTIVE_SHARE * items[-1].get("opacity", 255)

    def backdrop_between(lo, hi):
        return any(lo < n["order"] < hi and n.get("opacity", 0) >= BACKDROP_LAYER_OPACITY for n in layers)

    labels = []
    for n in nodes:
        if n.get("kind") != "label" or not drawn(n) or not n.get("text", "").strip():
            continue
        box = n["textBoxObj"]
        if box is None or box.area() <= 0:
            continue
        if backdrop_over(n):
            continue
        if passing_story(n, box):
            continue
        labels.append(n)

    panels = [n for n in nodes if n.get("kind") in PANEL_KINDS and drawn(n) and not holds_screen(n["boxObj"], screen)]

    extents = {}

    def tiled_extent(panel):
        """The panel with the tiles it is one of: the same picture under the same parent, touching."""
        if panel["order"] not in extents:
            extents[panel["order"]] = grown_extent(panel)
        return extents[panel["order"]]

    def grown_extent(panel):
        extent = panel["panelBox"]
        if not panel.get("frame"):
            return extent
        tiles = [p for p in panels if p.get("frame") == panel.get("frame") and p["ancestors"][-1:] ==
                 panel["ancestors"][-1:] and p is not panel]
        grown = True
        while grown:
            grown = False
            for t in list(tiles):
                near = Box(extent.x - SLACK, extent.y - SLACK, extent.w + 2 * SLACK, extent.h + 2 * SLACK)
                if near.intersection(t["panelBox"]).area() > 0:
                    extent = extent.union(t["panelBox"])
                    tiles.remove(t)
                    grown = True
        return extent

    problems = []

    def report(rule, label, message):
        problems.append((rule, label["text"], '%s "%s" %s: %s' % (rule, label["text"], label["textBoxObj"], message)))

    for label in labels:
        box = label["textBoxObj"]
        if not screen.box.holds(box):
            report("outside", label, "runs off the screen %s" % screen.box)
        panel = None
        for p in panels:
            if p["order"] >= label["order"] or backdrop_between(p["order"], label["order"]):
                continue
            # A background of small tiles is one panel: a label may lie over
            # several of them.
            if tiled_extent(p).intersection(box).area() < 0.5 * box.area():
                continue
            if panel is None or p["order"] > panel["order"]:
                panel = p
        if panel is not None:
            extent = tiled_extent(panel)
            if not extent.holds(box):
                report("outside", label, "runs outside the %s %s %s it sits on" % (
                    panel.get("kind"), panel.get("frame", panel.get("class", "")), extent))

        for cover in label.get("coveredBy", []):
            node = by_order.get(cover["order"])
            if node is None or node.get("kind") not in COVER_KINDS or cover["share"] < COVER_SHARE:
                continue
            report("covered", label, "%d%% under the %s %s %s drawn above it" % (
                round(cover["share"] * 100), node.get("kind"), node.get("frame", node.get("class", "")),
                node["boxObj"]))

        if incidental(label):
            continue
        colour = label.get("textColor", {})
        text_rgb = (colour.get("r", 255), colour.get("g", 255), colour.get("b", 255))
        alpha = label.get("opacity", 255) / 255.0
        ratio, ground_text = None, ""
        for part in segments(label["lineBoxes"]):
            ground = background_of(image, screen, part, text_rgb)
            if ground is None:
                part_ratio, part_text = 1.0, "no ground apart from the text"
            else:
                drawn_rgb = tuple(t * alpha + g * (1 - alpha) for t, g in zip(text_rgb, ground))
                part_ratio = contrast_ratio(drawn_rgb, ground)
                part_text = "on (%d, %d, %d)" % tuple(round(c) for c in ground)
            if ratio is None or part_ratio < ratio:
                ratio, ground_text = part_ratio, part_text
        if ratio is not None and ratio < MIN_CONTRAST:
            report("contrast", label, "contrast %.2f:1, text (%d, %d, %d) %s" % ((ratio,) + text_rgb + (ground_text,)))

    def overlapping(a, b):
        for la in a["lineBoxes"]:
            for lb in b["lineBoxes"]:
                overlap = la.intersection(lb)
                if overlap.w > SLACK and overlap.h > SLACK:
                    return True
        return False

    for i, a in enumerate(labels):
        for b in labels[i + 1:]:
            if overlapping(a, b):
                report("overlap", a, 'overlaps "%s" %s' % (b["text"], b["textBoxObj"]))
    return problems


def load(dump_path, shot_path):
    with open(dump_path, encoding="utf-8") as f:
        dump = json.load(f)
    if not isinstance(dump, dict):
        raise ValueError("%s: not a scene dump" % dump_path)
    return dump, Image.open(shot_path)


KNOWN_LINE = re.compile(r'^(\S+)\s+(outside|overlap|covered|contrast)\s+"((?:[^"\\]|\\.)*)"\s*(?:#.*)?$')


def unescape(text):
    return re.sub(r"\\(.)", lambda m: "\n" if m.group(1) == "n" else m.group(1), text)


def escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")


def read_known(path):
    known = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            stripped = line.strip()
            if not stripped or stripped.startswith("#"):
                continue
            m = KNOWN_LINE.match(stripped)
            if not m:
                raise ValueError('%s:%d: expected SCREEN RULE "TEXT"  # reason' % (path, number))
            known[(m.group(1), m.group(2), unescape(m.group(3)))] = number
    return known


def listed(key, known):
    """The list's entry for a problem: its own line, or one whose text ends in "..." and starts its text."""
    if key in known:
        return key
    name, rule, text = key
    for k in known:
        if k[0] == name and k[1] == rule and k[2].endswith("...") and text.startswith(k[2][:-3]):
            return k
    return None


def list_line(name, rule, text, message):
    """A problem as a line of the known list; a long text by its start."""
    shown = escape(text)
    if len(shown) > 40:
        shown = shown[:32].rstrip() + "..."
    why = message.split("): ", 1)[-1].replace("\n", " ")
    return '%s %s "%s"  # %s' % (name, rule, shown, why)


def check_dir(folder, known_path, prefix=None):
    known = read_known(known_path) if known_path else {}
    if prefix:
        # Only this run's screens: other roads' lines are checked by their own runs.
        known = {k: v for k, v in known.items() if k[0].startswith(prefix + "/")}
    stems = sorted(f[:-5] for f in os.listdir(folder) if f.endswith(".json"))
    if not stems:
        raise ValueError("%s: no NAME.json dumps" % folder)
    found = set()
    unlisted = []
    for stem in stems:
        shot = os.path.join(folder, stem + ".png")
        if not os.path.exists(shot):
            raise ValueError("%s: no screenshot %s.png beside %s.json" % (folder, stem, stem))
        dump, image = load(os.path.join(folder, stem + ".json"), shot)
        name = prefix + "/" + stem if prefix else stem
        for rule, text, message in check_frame(dump, image):
            key = listed((name, rule, text), known)
            if key:
                found.add(key)
                print("known   %s: %s" % (name, message))
            else:
                unlisted.append((name, rule, text, message))
    for name, rule, text, message in unlisted:
        print("FAILED  %s: %s" % (name, message))
    if unlisted:
        print("Lines for the known list, should these wait to be mended:")
        first = {}
        for problem in unlisted:
            first.setdefault(problem[:3], problem)
        for problem in first.values():
            print(list_line(*problem))
    stale = sorted((known[k], k) for k in known if k not in found)
    for number, (name, rule, text) in stale:
        print('FIXED   %s line %d: %s %s "%s" no longer fails; remove the line' % (
            known_path, number, name, rule, escape(text)))
    print("%d screens checked: %d problems not in the known list, %d known, %d listed but gone" % (
        len(stems), len(unlisted), len(found), len(stale)))
    return 1 if unlisted or stale else 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dump", nargs="?")
    parser.add_argument("shot", nargs="?")
    parser.add_argument("--dir")
    parser.add_argument("--known")
    parser.add_argument("--prefix", help="the screens' names are PREFIX/NAME (a road's name)")
    args = parser.parse_args(argv)
    try:
        if args.dir:
            return check_dir(args.dir, args.known, args.prefix)
        if not args.dump or not args.shot:
            parser.error("give DUMP.json SHOT.png, or --dir DIR")
        dump, image = load(args.dump, args.shot)
        problems = check_frame(dump, image)
    except (OSError, ValueError) as e:
        print("check_readability: %s" % e, file=sys.stderr)
        return 2
    for _, _, message in problems:
        print(message)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
