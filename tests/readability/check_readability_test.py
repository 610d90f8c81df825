"""Unit tests of tools/check_readability.py on small made-up frames: a dump
and the screenshot it goes with, drawn here, one rule broken at a time."""

import copy
import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import check_readability as checker  # noqa: E402

WHITE = (255, 255, 255)
NAVY = (20, 30, 90)
PALE = (250, 240, 160)
SKY = (10, 10, 30)


def box(x, y, w, h):
    return {"x": x, "y": y, "width": w, "height": h}


class Frame:
    """A 640 x 960 screenshot of the 320 x 480 design area and its dump."""

    def __init__(self):
        self.image = Image.new("RGB", (640, 960), SKY)
        self.nodes = []
        self.order = 1

    def _pixels(self, b):
        # Design points, y up, to pixels at two a point, y down.
        return (b["x"] * 2, 960 - (b["y"] + b["height"]) * 2, (b["x"] + b["width"]) * 2 - 1,
                960 - b["y"] * 2 - 1)

    def _add(self, node):
        node.setdefault("shown", True)
        node.setdefault("visible", True)
        node.setdefault("opacity", 255)
        node.setdefault("children", [])
        node["order"] = self.order
        self.order += 1
        self.nodes.append(node)
        return node

    def panel(self, b, colour, kind="sprite", frame="Panel.png", draw=True):
        if draw:
            ImageDraw.Draw(self.image).rectangle(self._pixels(b), fill=colour)
        return self._add({"class": "engine::Sprite", "kind": kind, "box": b, "frame": frame})

    def label(self, text, text_box, colour=WHITE, draw=True, **extra):
        if draw:
            # Glyphs: bars two pixels wide with gaps between, in the text colour.
            x0, y0, x1, y1 = self._pixels(text_box)
            d = ImageDraw.Draw(self.image)
            for x in range(int(x0), int(x1) + 1, 4):
                d.rectangle((x, y0, min(x + 1, x1), y1), fill=colour)
        node = {"class": "PixelatedLabel", "kind": "label", "text": text, "box": text_box, "textBox": text_box,
                "textColor": {"r": colour[0], "g": colour[1], "b": colour[2]}, "coveredBy": []}
        node.update(extra)
        return self._add(node)

    def dump(self):
        return {"class": "engine::Scene", "kind": "node", "box": box(0, 0, 320, 480), "shown": True,
                "visible": True, "opacity": 255, "order": 0, "children": copy.deepcopy(self.nodes)}

    def problems(self):
        return [(rule, text) for rule, text, _ in checker.check_frame(self.dump(), self.image)]


def good_frame():
    f = Frame()
    f.panel(box(40, 100, 240, 200), NAVY)
    f.label("TITLE", box(120, 260, 80, 10))
    f.label("2", box(200, 120, 4, 7))  # a one-digit badge counts too
    return f


class Rules(unittest.TestCase):
    def test_a_readable_panel_passes(self):
        self.assertEqual(good_frame().problems(), [])

    def test_outside_its_panel_or_the_screen(self):
        f = good_frame()
        f.label("WIDE", box(230, 200, 60, 10))  # the panel ends at 280
        f.label("AWAY", box(300, 20, 40, 10))  # over no panel, off the right edge
        f.label("TOP", box(130, 475, 40, 10))  # clipped at the top of the screen
        self.assertEqual(sorted(f.problems()), [("outside", "AWAY"), ("outside", "TOP"), ("outside", "WIDE")])

    def test_a_full_screen_background_is_no_panel(self):
        f = Frame()
        f.panel(box(-1, -1, 322, 482), NAVY, frame="bg.png")
        f.label("ANYWHERE", box(10, 10, 80, 10))
        self.assertEqual(f.problems(), [])

    def test_the_nearest_panel_underneath_counts(self):
        # A button on the panel: the label must stay inside the button.
        f = good_frame()
        f.panel(box(60, 140, 100, 30), NAVY, kind="menuItem", frame="Button.png")
        f.label("OK", box(100, 150, 40, 10))
        f.label("SPILLS", box(130, 150, 40, 10))
        self.assertIn(("outside", "SPILLS"), f.problems())
        self.assertNotIn(("outside", "OK"), f.problems())

    def test_a_pictures_panel_is_where_its_pixels_are(self):
        # A count beside a portrait's head: in the picture's box, but not on it.
        f = good_frame()
        f.panel(box(60, 120, 120, 60), NAVY, kind="nineSlice", frame="Card.png")
        portrait = f.panel(box(70, 125, 50, 50), (200, 150, 100), frame="Clone.png", draw=False)
        portrait["inkBox"] = box(80, 125, 30, 40)
        f.label("x1", box(105, 160, 12, 8))  # half of it in the head's pixel box
        f.label("OVER THE HAT", box(85, 150, 40, 10))  # mostly on the head, running off it
        self.assertEqual(f.problems(), [("outside", "OVER THE HAT")])

    def test_a_panel_of_tiles_extends_over_all_of_them(self):
        f = Frame()
        for x in (40, 88, 136):
            f.panel(box(x, 100, 48, 48), NAVY, frame="Tile.png")
        f.label("ACROSS TILES", box(70, 120, 90, 10))
        self.assertEqual(f.problems(), [])
        f.label("PAST THE LAST", box(150, 130, 40, 10))
        self.assertEqual(f.problems(), [("outside", "PAST THE LAST")])

    def test_tiles_over_a_larger_picture_are_what_a_label_sits_on(self):
        # A gallery's tiled background drawn over the city: its title lies on
        # the tiles, though no one tile holds half of it and a building
        # under them does.
        f = Frame()
        f.panel(box(60, 90, 120, 80), (200, 150, 100), frame="Building.png")
        for x in (40, 88, 136, 184):
            f.panel(box(x, 100, 48, 48), NAVY, frame="Tile.png")
        f.label("A LONG TITLE", box(50, 120, 160, 10))
        self.assertEqual(f.problems(), [])

    def test_a_label_in_the_blank_line_of_another_is_no_overlap(self):
        f = good_frame()
        f.label("ARRIVING!\n\nSELECT:", box(100, 200, 100, 30),
                textLines=[box(100, 222, 100, 8), box(110, 200, 80, 8)])
        f.label("ZENIUM MINE", box(120, 211, 60, 8))
        self.assertEqual(f.problems(), [])
        f.label("ON THE FIRST LINE", box(150, 225, 40, 8))
        self.assertEqual(f.problems(), [("overlap", "ARRIVING!\n\nSELECT:")])

    def test_overlapping_text_boxes(self):
        f = good_frame()
        f.label("FIRST", box(60, 200, 60, 10))
        f.label("SECOND", box(100, 205, 60, 10))
        f.label("TOUCHING", box(60, 209.7, 30, 10))  # into FIRST by less than half a point
        self.assertEqual(f.problems(), [("overlap", "FIRST")])

    def test_covered_by_a_sprite_drawn_above(self):
        f = good_frame()
        hat = f.label("UNDER THE HAT", box(100, 200, 80, 10))
        icon = f.label("BESIDE AN ICON", box(100, 180, 80, 10))
        picture = f.panel(box(90, 190, 60, 30), NAVY, frame="Hat.png", draw=False)
        hat["coveredBy"] = [{"order": picture["order"], "share": 0.4}]
        icon["coveredBy"] = [{"order": picture["order"], "share": 0.01}]  # an edge pixel or two
        self.assertEqual(f.problems(), [("covered", "UNDER THE HAT")])

    def test_hidden_whole_under_an_opaque_cover_is_no_fault_but_showing_through_is(self):
        f = good_frame()
        formula = f.label("SECRET FORMULA", box(100, 200, 80, 10), draw=False)
        timer = f.label("9m 58s", box(100, 160, 40, 10), colour=(150, 150, 150))
        cover = f.panel(box(90, 190, 100, 30), NAVY, frame="Cover.png")
        f.label("5u", box(130, 200, 20, 10))  # on the cover, over the hidden text
        button = f.panel(box(90, 150, 100, 30), (90, 90, 90), frame="Button.png")
        button["opacity"] = 224
        formula["coveredBy"] = [{"order": cover["order"], "share": 1.0}]
        formula["hiddenShare"] = 1.0
        timer["coveredBy"] = [{"order": button["order"], "share": 1.0}]
        timer["hiddenShare"] = 0.0  # the button lets it show through
        problems = f.problems()
        self.assertIn(("covered", "9m 58s"), problems)
        self.assertEqual([p for p in problems if p[1] != "9m 58s"], [])

    def test_low_contrast_against_the_pixels_behind(self):
        f = good_frame()
        f.panel(box(60, 130, 120, 40), PALE, kind="nineSlice")
        f.label("WHITE ON PALE", box(70, 145, 100, 10))
        f.label("1", box(80, 132, 3, 6), colour=(60, 60, 40))  # dark enough on pale
        f.label("NAVY ON NAVY", box(60, 200, 80, 10), colour=(40, 50, 110))
        self.assertEqual(sorted(f.problems()), [("contrast", "NAVY ON NAVY"), ("contrast", "WHITE ON PALE")])

    def test_the_worst_piece_of_a_line_counts(self):
        # A title whose middle crosses a pale hat.
        f = good_frame()
        f.panel(box(140, 195, 20, 20), PALE, frame="Hat.png")
        f.label("OVER THE HAT", box(80, 200, 160, 10))
        self.assertEqual(f.problems(), [("contrast", "OVER THE HAT")])

    def test_faded_text_is_taken_as_drawn(self):
        f = good_frame()
        f.label("HALF GONE", box(60, 200, 80, 10), colour=(120, 130, 170), opacity=128)
        self.assertEqual(f.problems(), [("contrast", "HALF GONE")])

    def test_incidental_text_is_not_held_to_the_contrast(self):
        # A watermark, and the dimmed caption of a button that cannot act;
        # a caption as bright as its button still counts, as does a faded
        # label on no button.
        f = good_frame()
        f.label("WATERMARK", box(60, 200, 80, 10), opacity=25)
        f.label("FADED", box(60, 180, 80, 10), colour=(120, 130, 170), opacity=100)
        for text, caption_opacity in (("OFF", 109), ("ON", 224)):
            item = f.panel(box(150, 130 if text == "OFF" else 160, 60, 20), NAVY, kind="menuItem")
            item["opacity"] = 224
            caption = f.label(text, box(160, 135 if text == "OFF" else 165, 30, 10), colour=(120, 130, 170),
                              opacity=caption_opacity)
            f.nodes.remove(caption)
            item["children"].append(caption)
        self.assertEqual(sorted(f.problems()), [("contrast", "FADED"), ("contrast", "ON")])

    def test_the_news_story_is_checked_only_where_it_stands_clear_on_the_screen(self):
        f = good_frame()
        sign = f.panel(box(24, 4, 60, 20), NAVY, frame="Sign.png", draw=False)
        city = f._add({"class": "MainGameLayer", "kind": "node", "box": box(0, 0, 320, 480)})
        f.nodes.remove(city)
        for name, b, covered in (("SLIDING OFF", box(-30, 12, 100, 8), False),
                                 ("UNDER THE SIGN", box(40, 12, 100, 8), True),
                                 ("CLEAR AND DIM", box(100, 12, 100, 8), False)):
            story = f.label(name, b, colour=(20, 20, 40), tag=703)
            f.nodes.remove(story)
            if covered:
                story["coveredBy"] = [{"order": sign["order"], "share": 0.3}]
            city["children"].append(story)
        f.nodes.append(city)
        # Elsewhere a label tagged so is held to every rule.
        f.label("ANOTHER 703", box(-10, 300, 60, 10), tag=703)
        self.assertEqual(sorted(f.problems()), [("contrast", "CLEAR AND DIM"), ("outside", "ANOTHER 703")])

    def test_labels_nobody_sees_are_skipped(self):
        f = good_frame()
        f.label("TRANSPARENT", box(230, 200, 80, 10), opacity=0)
        f.label("NOT SHOWN", box(300, 200, 80, 10), shown=False)
        f.label("   ", box(100, 200, 30, 10), colour=PALE)
        self.assertEqual(f.problems(), [])

    def test_what_a_popups_backdrop_hides_is_skipped(self):
        f = Frame()
        f.label("CITY SIGN", box(10, 10, 60, 10), colour=(30, 30, 60))  # unreadable, but behind
        f.panel(box(0, 0, 320, 680), (0, 0, 0), kind="colorLayer", draw=False)["opacity"] = 125
        f.panel(box(40, 100, 240, 200), NAVY)
        f.label("POPUP", box(120, 260, 80, 10))
        self.assertEqual(f.problems(), [])

    def test_a_banners_dimmer_hides_what_it_holds_only(self):
        # The dimmer slides down with its banner and stops under the
        # banner's bar: a title under the bar is covered by it, but dimmed
        # on purpose; a label above the dimmer's top is still checked.
        f = Frame()
        f.panel(box(40, 40, 240, 400), NAVY)
        f.label("TITLE", box(120, 400, 80, 10))
        f.label("HUD", box(10, 460, 30, 10), colour=(30, 30, 60))
        f.panel(box(0, 0, 320, 435), (0, 0, 0), kind="colorLayer", draw=False)["opacity"] = 125
        f.panel(box(0, 390, 320, 45), NAVY, frame="Bar.png")
        f.nodes[1]["coveredBy"] = [{"order": f.nodes[4]["order"], "share": 1.0}]
        self.assertEqual(f.problems(), [("contrast", "HUD")])
        # Not a dimmer: a layer narrower than the screen.
        f.nodes[3]["box"] = box(20, 0, 280, 435)
        self.assertIn(("covered", "TITLE"), f.problems())

    def test_screen_sizes_map_as_the_game_maps_them(self):
        # A wider window crops the design area's top and bottom.
        s = checker.Screen(960, 960)
        self.assertEqual(s.scale, 3)
        self.assertAlmostEqual(s.box.y, 80)
        self.assertAlmostEqual(s.box.h, 320)
        self.assertEqual(s.pixels(checker.Box(0, 80, 320, 320)), (0, 0, 960, 960))


class KnownList(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        f = good_frame()
        f.label("WHITE ON PALE", box(70, 145, 100, 10), colour=(250, 250, 250))
        f.panel(box(60, 140, 120, 20), PALE, draw=True)  # drawn over most of it: covered, low contrast
        f.nodes[-2]["coveredBy"] = [{"order": f.nodes[-1]["order"], "share": 0.6}]
        import json
        with open(os.path.join(self.dir.name, "popup.json"), "w") as out:
            json.dump(f.dump(), out)
        f.image.save(os.path.join(self.dir.name, "popup.png"))
        with open(os.path.join(self.dir.name, "clean.json"), "w") as out:
            json.dump(good_frame().dump(), out)
        good_frame().image.save(os.path.join(self.dir.name, "clean.png"))

    def tearDown(self):
        self.dir.cleanup()

    def run_with(self, known_lines, prefix=None):
        known = os.path.join(self.dir.name, "known.txt")
        with open(known, "w") as out:
            out.write("\n".join(known_lines) + "\n")
        out = io.StringIO()
        with redirect_stdout(out):
            status = checker.check_dir(self.dir.name, known, prefix)
        return status, out.getvalue()

    def test_listed_failures_pass_unlisted_ones_fail(self):
        listed = ['# screen rule "text"  # why', '', 'road/popup covered "WHITE ON PALE"  # the hat, being mended',
                  'road/popup contrast "WHITE ON PALE"  # pale button']
        status, out = self.run_with(listed, "road")
        self.assertEqual(status, 0, out)
        status, out = self.run_with(listed[:3], "road")
        self.assertEqual(status, 1)
        self.assertIn('FAILED  road/popup: contrast "WHITE ON PALE"', out)
        self.assertIn('\nroad/popup contrast "WHITE ON PALE"  # contrast ', out)  # the line to list it with
        # A long or changing text by its start.
        status, out = self.run_with(['road/popup covered "WHITE ON..."', 'road/popup contrast "WHITE..."'], "road")
        self.assertEqual(status, 0, out)
        status, out = self.run_with(['road/popup covered "WHITE ON PALE..."', 'road/popup contrast "PALE..."'],
                                    "road")
        self.assertIn('FAILED  road/popup: contrast "WHITE ON PALE"', out)

    def test_a_listed_failure_that_is_gone_is_reported(self):
        listed = ['road/popup covered "WHITE ON PALE"', 'road/popup contrast "WHITE ON PALE"',
                  'road/clean overlap "TITLE"  # mended since', 'other/screen contrast "NOT THIS ROAD"']
        status, out = self.run_with(listed, "road")
        self.assertEqual(status, 1)
        self.assertIn('road/clean overlap "TITLE" no longer fails', out)
        self.assertNotIn("NOT THIS ROAD", out)  # another road's line is its own run's business

    def test_a_bad_list_line_is_refused(self):
        with self.assertRaises(ValueError):
            self.run_with(["popup blurry TITLE"])


if __name__ == "__main__":
    unittest.main()
