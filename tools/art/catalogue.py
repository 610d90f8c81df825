"""Every picture the game shows, by sheet: names come from the screens that ask
for them and from the data tables (buildings, jobs, animals, trees, decor,
achievements, credits and hints)."""

import os
import plistlib

from PIL import Image, ImageDraw, ImageOps

from art import city
from art import shapes as S
from art.pixelfont import draw_centred, new

WHITE = (255, 255, 255, 255)
LIGHT = (236, 236, 242, 255)
RIM = (140, 140, 160, 255)
GREEN = (70, 170, 80, 255)
RED = (200, 60, 60, 255)
BLUE = (60, 120, 200, 255)
ORANGE = (230, 140, 40, 255)
PURPLE = (140, 80, 200, 255)
GOLD = (240, 190, 50, 255)
GREY = (130, 130, 140, 255)
TEAL = (40, 170, 170, 255)
# Fills under white text: each reaches a contrast of 4.5:1 or more with
# white (WCAG AA), so captions and labels read on them.
TINTED = (112, 112, 118, 255)  # bare buttons and rows the screens tint; deep under any tint
UI_GREEN = (40, 125, 55, 255)
UI_ORANGE = (175, 85, 10, 255)
UI_BLUE = (50, 105, 185, 255)
UI_TEAL = (20, 115, 120, 255)
UI_SKY = (30, 110, 150, 255)
UI_NAVY = (36, 44, 78, 255)
UI_SLATE = (64, 84, 150, 255)

LEVEL_COLOURS = {"": (50, 211, 235, 255), "lvl2_": (110, 110, 110, 255), "lvl3_": (255, 211, 50, 255)}


# Road pieces by neighbour flags (top right, bottom left, top left, bottom
# right), as the map names them; rivers swap the two single ends.
PIECES = [
    ("0000", "Island", "Island"), ("0001", "EndBottomRight", "EndBottomRight"), ("0010", "EndTopLeft", "EndTopRight"),
    ("0011", "StraightLeftRight", "StraightLeftRight"), ("0100", "EndBottomLeft", "EndBottomLeft"),
    ("0101", "TurnBottomLeftRight", "TurnBottomLeftRight"), ("0110", "TurnTopBottomLeft", "TurnTopBottomLeft"),
    ("0111", "TjuncBottomLeft", "TjuncBottomLeft"), ("1000", "EndTopRight", "EndTopLeft"),
    ("1001", "TurnTopBottomRight", "TurnTopBottomRight"), ("1010", "TurnTopRightLeft", "TurnTopRightLeft"),
    ("1011", "TjuncTopRight", "TjuncTopRight"), ("1100", "StraightTopBottom", "StraightTopBottom"),
    ("1101", "TjuncBottomRight", "TjuncBottomRight"), ("1110", "TjuncTopLeft", "TjuncTopLeft"),
    ("1111", "CrossRoad", "CrossRiver"),
]


def flag_dirs(flags):
    return [d for d, f in zip(("TR", "BL", "TL", "BR"), flags) if f == "1"]


# Footprints of the building types, as the game's rules give them.
FOUR = {1, 14, 27, 31, 47, 60, 62, 67, 70, 75, 77, 84, 86, 91, 92, 93, 94, 98, 102, 103, 105, 109, 110, 114, 115,
        119, 121, 122, 125, 126, 127}
THREE_B = {69, 79, 123, 133, 134, 1103}
THREE_A = {36, 83, 87, 1003}
TWO_A = {17, 28, 33, 34, 39, 41, 45, 64, 80, 1002, 1005, 1102}
COLONY_AUTHORITY = 59


def footprint(type_id):
    if type_id in FOUR:
        return "4"
    if type_id in THREE_B:
        return "3b"
    if type_id in THREE_A:
        return "3a"
    if type_id == COLONY_AUTHORITY:
        return "2b"
    if type_id in TWO_A:
        return "2a"
    return "1"


WINTER_TYPES = {1001, 36, 47, 93, 87, 62, 110, 91, 95, 67, 69, 32, 70, 56, 58, 90, 6, 33, 15, 43, 116}

# Idle animations: building type, frame stem, first and last frame (None: one
# blinking frame "<stem>_<first>").
IDLE = [
    (3, "Aquarium", 2, 7), (4, "Arcade", 2, 12), (9, "Bar", 1, None), (18, "Dance Studio", 2, 8),
    (20, "Diner", 1, None), (27, "FinancialCenter", 2, 5), (31, "Genepool", 1, 4), (33, "Hospital", 1, None),
    (34, "Hotel", 2, 9), (35, "IT Services", 1, None), (36, "Lake", 2, 9), (38, "Library", 1, None),
    (40, "NewzeniumMine", 1, 5), (40, "ZenoniumMine", 2, 8), (47, "Park", 2, 6), (48, "Pharmacy", 2, None),
    (53, "RadioStation", 1, 6), (58, "Spa", 1, 10), (59, "SpaceAdministration", 2, None), (60, "SpacePort", 1, 4),
    (62, "Stadium", 1, 3), (65, "Tavern", 2, 4), (76, "Dating Agency", 2, 5), (77, "MissionControl", 1, 7),
    (78, "Disco", 1, 4), (79, "Casino", 1, 4), (84, "Winter Park", 1, 6), (94, "Carnival", 1, 5),
    (109, "Beacon", 1, 6),
]

SWIMMERS = {"Fish", "Dolphin", "Whale", "Shark", "Ray", "Jellyfish", "Seahorse", "Kraken", "Seal", "Walrus"}
FLIERS = {"Bird", "Fowl", "Duck", "Owl", "Parrot", "Falcon", "Eagle", "Condor", "Flamingo", "Swan", "Toucan",
          "Peafowl", "Phoenix", "Moth", "Griffin", "Penguin"}
CRAWLERS = {"Beetle", "Mollusc", "Worm", "Lizard", "Newt", "Salamander", "Crab", "Mantis", "Tortoise", "Turtle",
            "Frog"}

SPECIAL_JOBS = list(range(151, 156)) + list(range(161, 171)) + [288, 312, 324, 349, 366, 367, 368, 381, 382]


def load(tables, name):
    with open(os.path.join(tables, name), "rb") as f:
        return plistlib.load(f)


def darker(img, factor=0.7):
    out = img.copy()
    r, g, b, a = out.split()
    r, g, b = (c.point(lambda v: int(v * factor)) for c in (r, g, b))
    from PIL import Image
    return Image.merge("RGBA", (r, g, b, a))


def pair(name, pressed_name, draw):
    """A button and its pressed image: the same picture darker."""
    img = draw()
    return [(name, lambda: img), (pressed_name, lambda: darker(img))]


def button_pair(name, pressed_name, w, h, colour, caption=None):
    return [(name, lambda: S.button(w, h, colour, caption)),
            (pressed_name, lambda: S.button(w, h, colour, caption, pressed=True))]


def icon_button(w, h, colour, mark, pressed=False):
    img = S.button(w, h, colour, pressed=pressed)
    draw_centred(img, mark, (3, 2 + pressed, w - 3, h - 3 + pressed), WHITE, largest=3, shadow=S.shade(colour, 0.4))
    return img


def icon_pair(name, pressed_name, w, h, colour, mark):
    return [(name, lambda: icon_button(w, h, colour, mark)),
            (pressed_name, lambda: icon_button(w, h, colour, mark, True))]


def text_art(w, h, text, colour, shadow=(60, 30, 10, 255)):
    img = new(w, h)
    draw_centred(img, text, (0, 0, w, h), colour, largest=4, shadow=shadow)
    return img


def zenara_logo():
    # Stacked, so the buttons cards put left of it (gift, egg, share) stay
    # clear of its letters.
    img = new(80, 30)
    draw_centred(img, "ZENARA", (0, 0, 80, 16), (200, 220, 255, 255), largest=2, shadow=(30, 40, 80, 255))
    draw_centred(img, "CORP", (0, 18, 80, 28), (150, 180, 240, 255), largest=1, shadow=(30, 40, 80, 255))
    return img


def titled_panel(w, h, fill, rim, title):
    img = S.panel(w, h, fill, rim, inner=S.shade(rim, 1.2))
    draw_centred(img, title, (10, 10, w - 10, 34), WHITE, largest=3, shadow=S.shade(fill, 0.5))
    return img


def on_panel(w, h, fill, picture, text=None):
    img = S.panel(w, h, fill, S.shade(fill, 0.6), radius=6)
    p = picture
    img.alpha_composite(p, ((w - p.width) // 2, (h - p.height) // 2 - (5 if text else 0)))
    if text:
        draw_centred(img, text, (3, h - 12, w - 3, h - 3), WHITE, largest=1)
    return img


def scaled(img, k):
    from PIL import Image
    return img.resize((img.width * k, img.height * k), Image.NEAREST)


# ---------------------------------------------------------------- sheets

def road_sheet(tables):
    # Roads wear plain gravel verges until the Nursery stands, then the season's.
    verge = {"PlainR": "gravel", "_summerR": "grass", "_autumnR": "autumn", "_winterR": "snow"}
    for flags, road, _ in PIECES:
        for suffix, kind in verge.items():
            yield road + suffix + ".png", (lambda k=kind, f=flags: city.strip(verge_tile(k), flag_dirs(f), "road"))
    yield "GroundTileBig.png", lambda: cell_ground(city.ground("earth"))
    yield "GroundTileRoad.png", lambda: cell_ground(city.ground("paving"))
    yield "GroundTileBig_1.png", lambda: cell_ground(city.ground("lawn"))
    yield "GroundTileBig_2.png", lambda: cell_ground(city.ground("snow"))
    yield "GrassTerrain.png", lambda: city.ground("grass", 1)
    yield "WaterTerrain.png", lambda: city.ground("water")
    yield "snow_tile_1.png", lambda: city.ground("snow", 1)
    yield "snow_tile_2.png", lambda: city.ground("snow", 2)
    yield "Plain.png", lambda: city.ground("earth", 1)
    yield "PlainR.png", lambda: city.ground("gravel")

    def square(fill):
        img = new(S.TILE_W, S.TILE_H)
        d = ImageDraw.Draw(img)
        d.polygon(S.diamond(S.HALF_W, S.HALF_H), fill=fill, outline=WHITE)
        return img
    yield "SelectionSquare.png", lambda: square((0, 0, 0, 0))
    yield "SelectionSquareFill.png", lambda: square(WHITE)


def verge_tile(kind):
    if kind == "autumn":
        return autumn(city.ground("grass", 2))
    return city.ground(kind)


def autumn(img):
    """A grass tile turned to autumn's browns, its shape kept."""
    from PIL import Image
    r, g, b, a = img.split()
    warm = Image.merge("RGB", (g.point(lambda v: min(255, int(v * 1.18))), g.point(lambda v: int(v * 0.8)),
                               b.point(lambda v: int(v * 0.6))))
    out = warm.convert("RGBA")
    out.putalpha(a)
    return out


def river_frames():
    for flags, _, river in PIECES:
        dirs = flag_dirs(flags)
        yield river + "Plain.png", lambda d=dirs: city.strip(city.ground("grass", 3), d, "river")
        yield river + "_summer.png", lambda d=dirs, f=flags: S.overlay_along(d, (240, 120, 170, 255), int(f, 2), 14)
        yield river + "_winter.png", lambda d=dirs, f=flags: S.overlay_along(d, (250, 252, 255, 255), int(f, 2), 16, 4)
        for i in (1, 2, 3):
            yield "%s_anim%d.png" % (river, i), (lambda d=dirs, i=i: S.overlay_along(
                d, (200, 230, 255, 200), 100 + i, 6, 1, across=4))


def landscape_sheet(tables):
    yield from river_frames()
    land = load(tables, "LandScape.plist")
    for key in sorted(land["Tree"], key=int):
        n = int(key)
        for season in ("summer", "autumn", "spring", "winter"):
            kind = city.tree_kind(land["Tree"][key].get("Display Name", ""))
            yield "Tree%d_%s.png" % (n, season), (lambda k=kind, s=season, g=n > 100:
                                                  standing(city.tree(k, s, glass=g)))
    for key in sorted(land["Decor"], key=int):
        n = int(key)
        name = land["Decor"][key]["Name"]
        lift = DECOR_LIFT.get(n, 30)
        yield name + ".png", lambda name=name, n=n, m=lift: standing(city.decor(name, n), m)
        if 200 <= n <= 209 or 250 <= n <= 259 or n in (220, 221):
            yield name + "_winter.png", (lambda name=name, n=n, m=lift:
                                         standing(city.decor(name, n, snow=True), m))
    yield "Winter_Replacement_5.png", lambda: standing(winter_mound())


# The map stands trees and decor by their bottom centre 30 points below the
# cell's centre (decor 14 10 points, decor 9 and 10 15 points): the pictures
# keep that much room below their foot, so they stand on the middle of the
# cell. Flat shore pieces are whole tiles and need none.
DECOR_LIFT = {14: 10, 9: 15, 10: 15}


# The map stands a cell's ground and floor by their centre 29 points above
# the cell's centre: the pictures keep 58 pixels of room above the diamond,
# so that it lies under the cell's roads, trees and selection square.
def cell_ground(img):
    out = new(img.width, img.height + 58)
    out.paste(img, (0, 58))
    return out


# The map centres a building site's picture 35 points above and 3 right of
# the cell's centre (where it lands after its drop), while the site is drawn
# like a one-cell building, its foot at the bottom of the picture: the
# picture gets room around the drawing so that its centre is there and the
# foot on the cell's bottom corner.
SITE_CENTRE = (3, 35)


def site_on_cell(img):
    dx, dy = SITE_CENTRE
    below = dy - S.ANCHORS["1"][1]
    half = max(img.height - below, below)
    out = new(img.width + 2 * dx, 2 * half)
    out.paste(img, (0, half + below - img.height))
    return out


# The reveal packets' pictures, their slider and its track are shown at half
# scale on screens taller than 900 pixels (the desktop window's 640 x 960 is
# one), as the phone's "2x" art was: drawn twice as large, pixel for pixel,
# they show at the size they are drawn for, the track reaching the point
# where the reveal opens.
def halved(img):
    return img.resize((img.width * 2, img.height * 2), Image.NEAREST)


def standing(img, margin=30):
    if img.size == (S.TILE_W, S.TILE_H):
        return img
    out = new(img.width, img.height + margin)
    out.paste(img, (0, 0))
    return out


def winter_mound():
    img = new(64, 40)
    d = ImageDraw.Draw(img)
    d.ellipse((4, 10, 60, 38), fill=(240, 245, 252, 255))
    d.ellipse((14, 4, 44, 26), fill=(250, 252, 255, 255))
    return img


def building_look(buildings, type_id):
    return city.Look(type_id, buildings[str(type_id)], footprint(type_id))


def building_frames(tables, ids):
    buildings = load(tables, "Building.plist")
    ids = sorted(i for i in ids if str(i) in buildings)
    for type_id in ids:
        entry = buildings[str(type_id)]
        code = footprint(type_id)

        def draw(snow=False, trim=None, glow=None, taller=0, e=entry, t=type_id, c=code):
            look = city.Look(t, e, c)
            look.wall_h += taller
            return city.draw_building(look, snow=snow, trim=trim, glow=glow)
        yield entry["Name"] + ".png", draw
        if entry.get("Name2") and entry["Name2"] != entry["Name"]:
            if entry["Name2"] == "TownHall_Online":
                yield entry["Name2"] + ".png", lambda d=draw: d(glow=(120, 255, 140, 255))
            else:
                yield entry["Name2"] + ".png", lambda d=draw: d(trim=GOLD, taller=12)
        if type_id in WINTER_TYPES:
            yield entry["Name"] + "_winter.png", lambda d=draw: d(snow=True)
    for type_id, stem, first, last in IDLE:
        if type_id not in ids:
            continue
        entry = buildings[str(type_id)]
        look = city.Look(type_id, entry, footprint(type_id))
        colour = S.hue(S.seed(entry["Name"]) * 7 % 360, 0.6, 1.0)
        if last is None:
            yield "%s_%d.png" % (stem, first), lambda lk=look, col=colour: city.idle_overlay(lk, 1, 1, col, 2)
        else:
            kind = S.seed(stem) % 2
            for i in range(first, last + 1):
                yield "%s_%d.png" % (stem, i), (lambda lk=look, col=colour, i=i, k=kind, n=last - first + 1:
                                                city.idle_overlay(lk, i, n, col, k))


def building_sheet(tables):
    yield from building_frames(tables, set(range(1, 81)))
    for i in range(1, 6):
        yield "ConstructionYard_%d.png" % i, lambda i=i: site_on_cell(city.construction_site(i - 1))


def building2_sheet(tables):
    yield from building_frames(tables, set(range(81, 1000)))
    yield "Beacon_Beam.png", lambda: S.beam(18, 360, (120, 230, 255, 255))


def residence_sheet(tables):
    buildings = load(tables, "Building.plist")
    ids = sorted(int(k) for k in buildings if int(k) > 1000)
    drawn = {}

    def parts(type_id, index):
        # The picture and its two paint layers come from one drawing.
        if type_id not in drawn:
            drawn[type_id] = city.draw_building(building_look(buildings, type_id), layers=True)
        return drawn[type_id][index]
    for type_id in ids:
        entry = buildings[str(type_id)]
        yield entry["Name"] + ".png", lambda t=type_id: parts(t, 0)
        yield entry["Name"] + "_Layer1.png", lambda t=type_id: parts(t, 1)
        yield entry["Name"] + "_Layer2.png", lambda t=type_id: parts(t, 2)
        if type_id in WINTER_TYPES:
            yield entry["Name"] + "_winter.png", lambda t=type_id: city.draw_building(building_look(buildings, t), snow=True)
    yield "Igloo_Replacement.png", igloo
    for n, colour in ((2, (200, 170, 130, 255)), (3, (160, 190, 220, 255)), (6, (220, 140, 150, 255))):
        yield "Residence%d.png" % n, lambda n=n, c=colour: city.draw_building(city.Look(
            0, {"Name": "Residence%d" % n, "Category": "Residential"}, "1"))


def igloo():
    w, h, (ox, oy) = S.footprint_box("1", 50)
    img = new(w, h)
    d = ImageDraw.Draw(img)
    d.polygon(S.diamond(ox, oy), fill=(225, 235, 245, 255))
    d.pieslice((ox - 46, oy - 56, ox + 46, oy + 30), 180, 360, fill=(245, 250, 255, 255))
    d.rectangle((ox - 46, oy - 14, ox + 46, oy - 12), fill=(200, 215, 235, 255))
    d.pieslice((ox - 12, oy - 20, ox + 12, oy + 8), 180, 360, fill=(90, 110, 140, 255))
    return img


def character_sheet(tables):
    jobs = load(tables, "Jobs.plist")
    groups = sorted(set(v.get("Group", "") for v in jobs.values()))
    numbers = {0} | {int(k) for k in jobs} | {int(v["0"]) for v in jobs.values() if v.get("0", "").isdigit()
                                               and int(v["0"]) < 1000}
    yield "Male1.png", lambda: S.clone_body()
    yield "Female1.png", lambda: S.clone_body(female=True)
    yield "Neutral1.png", lambda: S.clone_body(female=True, neutral=True)
    for n in sorted(numbers):
        entry = jobs.get(str(n), {})
        g = groups.index(entry["Group"]) if entry.get("Group") in groups else 0
        colour = S.hue(g * 360 // max(1, len(groups)) + (n % 3) * 8, 0.55, 0.8) if n else (200, 200, 205, 255)
        accent = S.hue(S.seed("job%d" % n) % 360, 0.7, 0.9)
        trousers = S.shade(colour, 0.55)
        for female, tag in ((False, "M"), (True, "F")):
            for prefix, level in LEVEL_COLOURS.items():
                yield "%s%d%s.png" % (prefix, n, tag), (lambda c=colour, l=level, f=female, a=accent:
                                                        S.clone_outfit(c, l, f, a))
            yield "%d%s_L.png" % (n, tag), lambda t=trousers: S.clone_leg(t)
    for i, job in enumerate(SPECIAL_JOBS):
        yield "%d.png" % (1001 + i), (lambda i=i: S.special_outfit(S.hue(i * 41, 0.6, 0.75),
                                                                   S.hue(i * 41 + 180, 0.7, 1.0), i))
    # The clones seen in the city stand on busy ground: outlined to read there.
    yield "CloneMale.png", lambda: city.outlined(figure(False))
    yield "FemaleClone.png", lambda: city.outlined(figure(True))
    # Their idle loop: standing still, a blink, a bob and a wave.
    for pose in range(len(POSES)):
        yield "CloneMale_%d.png" % (pose + 1), lambda p=pose: city.outlined(figure(False, pose=p))
        yield "FemaleClone_%d.png" % (pose + 1), lambda p=pose: city.outlined(figure(True, pose=p))
    yield "MaleCloneMission.png", lambda: figure(False, (90, 90, 110, 255))
    yield "FemaleCloneMission.png", lambda: figure(True, (90, 90, 110, 255))
    yield "SplicingClone.png", lambda: figure(False, (120, 200, 230, 180))
    yield "HintPerson.png", vacant_person
    yield "build-moar-house.png", more_houses


def more_houses():
    """The empty arrival slot's hint: a small house with a plus."""
    img = new(32, 32)
    d = ImageDraw.Draw(img)
    d.polygon([(4, 14), (16, 3), (28, 14)], fill=RED)
    d.rectangle((7, 14, 25, 29), fill=(230, 210, 170, 255))
    d.rectangle((13, 20, 18, 29), fill=(120, 80, 50, 255))
    draw_centred(img, "+", (18, 16, 30, 28), GREEN, largest=2)
    return img


POSES = ("still", "blink", "bob", "wave")
CLOTHES = (90, 140, 200, 255)


def figure(female, tint=None, pose=0):
    """A whole clone in one picture: body, plain clothes and both legs; a
    pose of POSES changes it in place, its size and feet kept."""
    img = S.clone_body(female)
    img.alpha_composite(S.clone_outfit(CLOTHES, LEVEL_COLOURS[""], female, (240, 240, 240, 255)))
    if POSES[pose] == "blink":
        d = ImageDraw.Draw(img)
        d.point((6, 5), fill=S.shade(S.SKIN, 0.65))
        d.point((9, 5), fill=S.shade(S.SKIN, 0.65))
    elif POSES[pose] == "bob":
        # Knees bent: everything above the legs one pixel lower.
        top = img.crop((0, 0, S.CLONE_W, 18))
        img = new(S.CLONE_W, S.CLONE_H)
        img.alpha_composite(top, (0, 1))
    elif POSES[pose] == "wave":
        # The right arm raised from the shoulder, hand above the head.
        d = ImageDraw.Draw(img)
        d.rectangle((12, 11, 13, 16), fill=(0, 0, 0, 0))
        d.rectangle((12, 8, 13, 11), fill=CLOTHES)
        d.rectangle((12, 8, 13, 8), fill=LEVEL_COLOURS[""])
        d.rectangle((12, 4, 13, 7), fill=S.SKIN)
        d.point((14, 4), fill=S.SKIN)
    leg = S.clone_leg((60, 70, 100, 255))
    legs = new(S.CLONE_W, S.CLONE_H)
    legs.alpha_composite(leg)
    legs.alpha_composite(ImageOps.mirror(leg))
    if POSES[pose] == "bob":
        legs.alpha_composite(img)
        img = legs
    else:
        img.alpha_composite(legs)
    if tint:
        silhouette = new(img.width, img.height)
        silhouette.paste(tint, (0, 0), img.split()[3])
        return silhouette
    return img


def animal_sheet(tables):
    animals = load(tables, "Animals.plist")
    for group in ("Normal", "Mutant"):
        for key in sorted(animals.get(group, {}), key=int):
            entry = animals[group][key]
            kind_name = entry.get("Type Name", "")
            n = int(key)
            if group == "Mutant":
                s = S.seed(entry.get("Display Name", key))
                kind = ("walk", "fly", "swim", "crawl")[s % 4]
            else:
                kind = ("swim" if kind_name in SWIMMERS else "fly" if kind_name in FLIERS
                        else "crawl" if kind_name in CRAWLERS else "walk")
            colour = S.hue(S.seed(entry.get("Display Name", key)) % 360, 0.55, 0.85)
            tier = int(entry.get("Tier", "1") or 1)
            yield entry.get("Filename", "%dA" % n) + ".png", lambda k=kind, c=colour, t=tier, n=n: S.animal(k, c, t, n)
    yield "AnimalSilhouette.png", silhouette_animal


def splice_portrait():
    """The clone being spliced: a shadow under a question mark until it is revealed."""
    img = S.panel(80, 80, (34, 48, 86, 255), RIM, radius=6, inner=(46, 66, 112, 255))
    glow = S.glow(64, 64, (120, 220, 255, 255), strength=90)
    img.alpha_composite(glow, (8, 14))
    body = scaled(figure(False, tint=(16, 22, 44, 255)), 2)
    img.alpha_composite(body, ((80 - body.width) // 2 - 6, 80 - body.height - 5))
    img.alpha_composite(bubble(22, (170, 224, 0, 255), "?"), (50, 8))
    return img


def silhouette_animal():
    img = S.animal("walk", (60, 60, 70, 255), 1, 0)
    draw_centred(img, "?", (6, 6, 18, 16), WHITE, largest=1)
    return img


def achievement_sheet(tables):
    table = load(tables, "Achievement.plist")
    for key in sorted((k for k in table if k.isdigit()), key=int):
        n = int(key)
        yield table[key].get("Image", "Achievement_%d" % n) + ".png", lambda n=n: medal(n)
    yield table.get("Locked Image", "Achievement_Locked") + ".png", lambda: medal(0, locked=True)
    yield "status_star.png", lambda: S.star(20, GOLD)
    yield "status_lock.png", lambda: lock(20)


# What each achievement counts, drawn on its badge: the kind's emblem on a
# ribbon of the kind's colour. The first, easy step of a pair is bronze,
# the long one gold, the rest silver.
BADGE_KINDS = {
    "gene": (list(range(1, 9)) + [41, 42, 43], (90, 170, 230, 255)),
    "animal": ([10, 11, 12, 13, 44], (120, 190, 90, 255)),
    "tree": ([14, 15, 20, 21], (70, 150, 70, 255)),
    "road": ([16, 17], (150, 140, 120, 255)),
    "wave": ([18, 19, 63], (70, 140, 220, 255)),
    "grass": ([64, 77], (110, 200, 110, 255)),
    "star": ([9, 22, 23, 24, 25, 32, 33, 34, 35, 36, 53, 54, 45, 46], (230, 120, 160, 255)),
    "bubble": ([26, 27, 75], (90, 110, 200, 255)),
    "arrow": ([28, 29, 57, 58, 59], (230, 160, 60, 255)),
    "crystal": ([30, 31], (70, 210, 120, 255)),
    "heart": ([37, 38, 39, 40, 51, 52], (220, 70, 90, 255)),
    "secret": ([47, 48, 67, 68], (120, 80, 170, 255)),
    "spin": ([49, 50, 65, 66, 69], (240, 200, 60, 255)),
    "flag": ([55, 56], (200, 80, 60, 255)),
    "flame": ([60, 61, 62], (240, 130, 40, 255)),
    "trade": ([70, 71, 72, 73, 74], (60, 170, 170, 255)),
    "people": ([76], (180, 120, 200, 255)),
}
BRONZE_BADGES = {1, 10, 14, 16, 18, 22, 23, 24, 25, 26, 28, 30, 37, 39, 47, 49, 51, 55, 60, 65, 67, 70, 72}
GOLD_BADGES = {8, 15, 17, 19, 21, 27, 29, 31, 38, 40, 43, 44, 48, 50, 52, 56, 59, 61, 66, 68, 71, 76}


def badge_kind(n):
    for kind, (ids, colour) in BADGE_KINDS.items():
        if n in ids:
            return kind, colour
    return "star", (230, 120, 160, 255)


def badge_emblem(kind, colour, size=20):
    img = new(size, size)
    d = ImageDraw.Draw(img)
    ink = S.shade(colour, 0.55)
    m = size // 2
    if kind == "gene":
        import math
        for i in range(1, size - 1):
            off = int(round(4 * math.sin(i / 3.0)))
            d.rectangle((m - 5 + off, i, m - 4 + off, i), fill=ink)
            d.rectangle((m + 4 - off, i, m + 5 - off, i), fill=colour)
            if i % 3 == 0:
                d.line((m - 3 + off, i, m + 3 - off, i), fill=S.shade(colour, 0.8))
    elif kind == "animal":
        d.ellipse((m - 5, m - 1, m + 5, m + 7), fill=ink)
        for x, y in ((m - 8, m - 5), (m - 3, m - 9), (m + 2, m - 9), (m + 7, m - 5)):
            d.ellipse((x, y, x + 3, y + 4), fill=ink)
    elif kind == "tree":
        d.rectangle((m - 1, m + 3, m + 1, size - 2), fill=(110, 70, 40, 255))
        d.polygon([(m, 1), (m + 8, m + 5), (m - 8, m + 5)], fill=colour)
        d.polygon([(m, 1), (m + 8, m + 5), (m, m + 5)], fill=S.shade(colour, 0.75))
    elif kind == "road":
        d.polygon([(m - 3, 1), (m + 3, 1), (m + 8, size - 2), (m - 8, size - 2)], fill=(90, 90, 95, 255))
        for y in range(3, size - 2, 5):
            d.line((m, y, m, y + 2), fill=(250, 230, 120, 255))
    elif kind == "wave":
        for y in (m - 5, m, m + 5):
            d.arc((1, y - 3, m, y + 3), 180, 360, fill=colour, width=2)
            d.arc((m, y - 3, size - 2, y + 3), 0, 180, fill=S.shade(colour, 0.7), width=2)
    elif kind == "grass":
        for x in range(2, size - 2, 3):
            d.line((x, size - 2, x + (1 if x % 2 else -1), m - 4 + (x % 5)), fill=S.shade(colour, 0.45 + (x % 3) * 0.15),
                   width=2)
    elif kind == "star":
        img.alpha_composite(S.star(size - 2, colour), (1, 1))
    elif kind == "bubble":
        d.rounded_rectangle((1, 2, size - 2, size - 7), radius=4, fill=colour)
        d.polygon([(5, size - 8), (10, size - 8), (4, size - 2)], fill=colour)
        for x in (m - 5, m, m + 5):
            d.point((x, m - 2), fill=WHITE)
    elif kind == "arrow":
        d.polygon([(m, 1), (size - 2, m), (m + 4, m), (m + 4, size - 2), (m - 4, size - 2), (m - 4, m), (1, m)],
                  fill=colour, outline=ink)
    elif kind == "crystal":
        img.alpha_composite(S.crystal(size - 2, colour), (1, 1))
    elif kind == "heart":
        img.alpha_composite(S.heart(size - 2, colour), (1, 1))
    elif kind == "secret":
        d.ellipse((1, m - 5, size - 2, m + 5), fill=WHITE, outline=ink)
        d.ellipse((m - 4, m - 4, m + 4, m + 4), fill=colour)
        d.ellipse((m - 1, m - 1, m + 1, m + 1), fill=(20, 20, 30, 255))
    elif kind == "spin":
        d.ellipse((1, 1, size - 2, size - 2), fill=S.shade(colour, 0.7))
        import math
        for k in range(8):
            a0, a1 = k * 45, k * 45 + 45
            d.pieslice((2, 2, size - 3, size - 3), a0, a1, fill=colour if k % 2 else (220, 80, 80, 255))
        d.ellipse((m - 2, m - 2, m + 2, m + 2), fill=WHITE)
    elif kind == "flag":
        d.line((4, 1, 4, size - 1), fill=(90, 70, 50, 255), width=2)
        d.polygon([(5, 2), (size - 2, 6), (5, 11)], fill=colour)
    elif kind == "flame":
        d.polygon([(m, 1), (m + 7, m + 2), (m + 5, size - 2), (m - 5, size - 2), (m - 7, m + 2)], fill=colour)
        d.polygon([(m, m - 2), (m + 3, m + 4), (m + 2, size - 3), (m - 2, size - 3), (m - 3, m + 4)],
                  fill=(255, 230, 120, 255))
    elif kind == "trade":
        d.polygon([(1, m - 4), (m, m - 9), (m, m - 6), (size - 3, m - 6), (size - 3, m - 2), (m, m - 2), (m, 0 + m + 1)],
                  fill=colour)
        d.polygon([(size - 2, m + 4), (m, m + 9), (m, m + 6), (2, m + 6), (2, m + 2), (m, m + 2), (m, m - 1)],
                  fill=S.shade(colour, 0.7))
    elif kind == "people":
        for x, top, tint in ((m - 6, 5, 0.7), (m + 6, 5, 0.7), (m, 1, 1.0)):
            d.ellipse((x - 3, top, x + 3, top + 6), fill=S.SKIN)
            d.pieslice((x - 4, top + 7, x + 4, size + 6), 180, 360, fill=S.shade(colour, tint))
    return img


def medal(n, locked=False):
    img = new(56, 56)
    d = ImageDraw.Draw(img)
    if locked:
        d.polygon([(18, 0), (28, 20), (38, 0)], fill=(90, 90, 100, 255))
        img.alpha_composite(S.coin(40, (120, 120, 125, 255), mark=None), (8, 14))
        img.alpha_composite(lock(18), (19, 25))
        return img
    kind, colour = badge_kind(n)
    d.polygon([(16, 0), (28, 20), (40, 0)], fill=colour)
    d.polygon([(22, 0), (28, 12), (34, 0)], fill=S.shade(colour, 0.75))
    face = ((205, 130, 70, 255) if n in BRONZE_BADGES else GOLD if n in GOLD_BADGES else (200, 200, 215, 255))
    img.alpha_composite(S.coin(40, face, mark=None), (8, 14))
    d.ellipse((14, 20, 41, 47), fill=S.shade(face, 1.12))
    img.alpha_composite(badge_emblem(kind, colour), (18, 24))
    return img


def lock(size):
    img = new(size, size)
    d = ImageDraw.Draw(img)
    d.arc((size // 4, 1, size - size // 4 - 1, size // 2 + 2), 180, 360, fill=(70, 70, 80, 255), width=2)
    d.rectangle((size // 6, size // 2 - 1, size - size // 6 - 1, size - 2), fill=(200, 170, 60, 255))
    d.point((size // 2, size * 2 // 3), fill=(60, 40, 20, 255))
    return img


def narrator_sheet(tables):
    def box():
        # The mouth frames go 8 points right of and 14 below the box's
        # centre, so the face sits there.
        img = S.panel(64, 64, (80, 110, 170, 255), (40, 50, 90, 255), radius=6)
        d = ImageDraw.Draw(img)
        d.rectangle((22, 50, 58, 60), fill=(60, 140, 200, 255))
        d.ellipse((22, 14, 58, 54), fill=S.SKIN)
        d.rectangle((22, 12, 58, 20), fill=(120, 70, 40, 255))
        d.rectangle((30, 28, 34, 32), fill=(30, 30, 40, 255))
        d.rectangle((46, 28, 50, 32), fill=(30, 30, 40, 255))
        return img
    yield "narrator_box.png", box

    def mouth(k):
        img = new(16, 10)
        d = ImageDraw.Draw(img)
        opening = (1, 3, 5, 7, 4)[k - 1]
        d.ellipse((8 - 3 - k % 2, 5 - opening // 2, 8 + 3 + k % 2, 5 + (opening + 1) // 2), fill=(150, 40, 50, 255))
        return img
    for k in range(1, 6):
        yield "mouth_shape_%d.png" % k, lambda k=k: mouth(k)


def easter_sheet(tables):
    for n in range(1, 10):
        yield "Egg_%d.png" % n, lambda n=n: egg(S.hue(n * 40, 0.55, 0.95), S.hue(n * 40 + 150, 0.6, 0.8))
    yield "EggLocked.png", lambda: egg((110, 110, 120, 255), (80, 80, 90, 255))


def egg(shell, band):
    # Screens show eggs twice over, beside buttons and titles: kept small.
    img = new(12, 16)
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, 11, 15), fill=shell)
    d.rectangle((1, 7, 10, 8), fill=band)
    d.point((3, 3), fill=WHITE)
    d.point((4, 3), fill=WHITE)
    return img


def firework_sheet(tables):
    for v in (1, 2, 3):
        colour = (RED, GOLD, (120, 200, 255, 255))[v - 1]
        for f in range(1, 6):
            yield "fw_%d_%d_upper.png" % (v, f), lambda c=colour, f=f: burst(c, f, upper=True)
            yield "fw_%d_%d_below.png" % (v, f), lambda c=colour, f=f: burst(c, f, upper=False)
    for f in range(1, 7):
        yield "fw_mayor_%d.png" % f, lambda f=f: mayor_rocket(f)
    for f in range(1, 4):
        yield "fw_mayor_start_%d.png" % f, lambda f=f: mayor_rocket(0, flame=f)
        yield "fw_mayor_end_%d.png" % f, lambda f=f: burst(GOLD, 2 + f, upper=True)
    for f in range(1, 6):
        yield "blinking star_%d.png" % f, lambda f=f: S.sparkle(13, (255, 250, 200, 255), (1, 3, 5, 3, 1)[f - 1])


def burst(colour, frame, upper):
    import math
    img = new(32, 32)
    d = ImageDraw.Draw(img)
    r = 3 + frame * 2.4
    for i in range(10):
        a = 2 * math.pi * i / 10 + (0 if upper else 0.3)
        x, y = 16 + r * math.cos(a), 16 + r * math.sin(a)
        c = colour if upper else S.shade(colour, 0.7)
        d.rectangle((x - 1, y - 1, x, y), fill=S.rgba(c, 255 - frame * 30))
    return img


def mayor_rocket(frame, flame=0):
    img = new(20, 40)
    d = ImageDraw.Draw(img)
    d.polygon([(10, 0), (15, 8), (5, 8)], fill=RED)
    d.rectangle((6, 8, 13, 28), fill=(230, 230, 240, 255))
    d.ellipse((7, 12, 12, 17), fill=(90, 160, 230, 255))
    d.polygon([(6, 22), (2, 30), (6, 28)], fill=RED)
    d.polygon([(13, 22), (17, 30), (13, 28)], fill=RED)
    length = 4 + (frame or flame) % 4 * 2
    d.polygon([(7, 29), (12, 29), (10, 29 + length)], fill=(255, 180, 40, 255))
    return img


def gallery_sheet(tables):
    yield "Gallery_Close_Button.png", lambda: S.cross_button(30, RED)
    yield "Gallery_Close_Pressed.png", lambda: S.cross_button(30, RED, pressed=True)
    yield "Card_Scroll_button.png", lambda: S.arrow(24, 36, ORANGE)
    yield "Card_Scroll_pressed.png", lambda: S.arrow(24, 36, ORANGE, pressed=True)
    yield "Gallery_New_Banner.png", lambda: banner_text(40, 14, RED, "NEW")
    yield from gallery_frame_art()


def gallery_frame_art():
    # The galleries lay this tile edge to edge over the whole window.
    yield "Gallery_BG_tile.png", gallery_tile


def gallery_tile():
    size = 48
    img = new(size, size)
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, size - 1, size - 1), fill=(54, 66, 100, 255))
    # A faint lattice and a dot at each crossing: the pattern joins itself on
    # every edge.
    line = (62, 76, 114, 255)
    d.line((0, 0, size - 1, 0), fill=line)
    d.line((0, 0, 0, size - 1), fill=line)
    half = size // 2
    d.rectangle((half - 1, half - 1, half, half), fill=(74, 90, 132, 255))
    return img


def banner_text(w, h, colour, text, ink=WHITE):
    img = S.bar(w, h, colour, S.shade(colour, 0.6))
    draw_centred(img, text, (1, 1, w - 1, h - 3), ink, largest=2)
    return img


def credit_sheet(tables):
    # Tiles draw the pictures 3.1 times over and the card 10 times: they
    # are small pixel portraits on a clear ground.
    credits = load(tables, "Credits.plist")
    for i, key in enumerate(sorted(credits, key=int)):
        image = credits[key]["Image"]
        yield image + ".png", lambda i=i, image=image: credit_face(i, image)


CREDIT_SKINS = [(240, 200, 160, 255), (214, 160, 118, 255), (170, 112, 76, 255), (120, 80, 56, 255),
                (250, 214, 184, 255)]
CREDIT_HAIR = [(60, 40, 30, 255), (200, 150, 60, 255), (30, 30, 36, 255), (150, 70, 40, 255),
               (210, 210, 215, 255), (90, 60, 140, 255)]


def credit_face(i, image):
    """An 18 x 18 head and shoulders; the mascots get faces of their own."""
    img = new(18, 18)
    d = ImageDraw.Draw(img)
    if image.endswith("Mascot"):
        return credit_dog(img, d)
    if image.endswith("Cat"):
        return credit_cat(img, d)
    if image.endswith("Robot"):
        return credit_robot(img, d)
    skin = CREDIT_SKINS[i % len(CREDIT_SKINS)]
    hair = CREDIT_HAIR[(i * 7 + 3) % len(CREDIT_HAIR)]
    shirt = S.hue(i * 67 + 10, 0.6, 0.75)
    style = i % 5
    # Shoulders and collar.
    d.rectangle((3, 14, 14, 17), fill=shirt)
    d.rectangle((2, 15, 15, 17), fill=shirt)
    d.rectangle((7, 13, 10, 14), fill=skin)
    d.point((8, 14), fill=WHITE)
    d.point((9, 14), fill=WHITE)
    # Hair behind the head for the long styles.
    if style in (1, 3):
        d.rectangle((4, 4, 13, 13), fill=hair)
    d.rectangle((5, 4, 12, 12), fill=skin)
    d.point((5, 4), fill=(0, 0, 0, 0) if style not in (1, 3) else hair)
    d.point((12, 4), fill=(0, 0, 0, 0) if style not in (1, 3) else hair)
    # Hair on top.
    if style == 4:
        d.rectangle((5, 3, 12, 4), fill=hair)  # short crop
    elif style == 2:
        d.rectangle((4, 2, 13, 4), fill=shirt)  # a cap in the shirt's colour
        d.rectangle((11, 4, 14, 4), fill=S.shade(shirt, 0.7))
    else:
        d.rectangle((4, 2, 13, 5), fill=hair)
        d.point((7, 6), fill=hair)
    if style == 3:
        d.rectangle((6, 1, 11, 2), fill=hair)  # a bun
    # Eyes, glasses on every third face, mouth.
    eye = (30, 30, 40, 255)
    d.point((7, 8), fill=eye)
    d.point((10, 8), fill=eye)
    if i % 3 == 1:
        frame = (70, 70, 80, 255)
        d.rectangle((6, 7, 8, 9), outline=frame)
        d.rectangle((9, 7, 11, 9), outline=frame)
    d.line((7, 11, 10, 11), fill=(170, 70, 70, 255))
    if i % 4 == 2 and style not in (1, 3):
        d.rectangle((6, 11, 11, 12), fill=hair)  # a beard
        d.line((7, 11, 10, 11), fill=(170, 70, 70, 255))
    return img


def credit_dog(img, d):
    fur, ear = (205, 160, 100, 255), (140, 95, 55, 255)
    d.rectangle((4, 4, 13, 13), fill=fur)
    d.rectangle((2, 4, 4, 10), fill=ear)
    d.rectangle((13, 4, 15, 10), fill=ear)
    d.rectangle((6, 10, 11, 14), fill=(240, 225, 200, 255))
    d.point((7, 7), fill=(30, 30, 30, 255))
    d.point((10, 7), fill=(30, 30, 30, 255))
    d.rectangle((8, 10, 9, 11), fill=(40, 30, 30, 255))
    d.rectangle((8, 13, 9, 14), fill=(220, 90, 110, 255))
    d.rectangle((4, 15, 13, 16), fill=RED)
    d.point((8, 16), fill=GOLD)
    return img


def credit_cat(img, d):
    fur = (240, 150, 60, 255)
    d.polygon([(3, 2), (6, 5), (3, 6)], fill=fur)
    d.polygon([(14, 2), (11, 5), (14, 6)], fill=fur)
    d.rectangle((3, 5, 14, 14), fill=fur)
    d.line((5, 6, 5, 8), fill=(200, 100, 30, 255))
    d.line((12, 6, 12, 8), fill=(200, 100, 30, 255))
    d.rectangle((6, 8, 7, 9), fill=(90, 170, 60, 255))
    d.rectangle((10, 8, 11, 9), fill=(90, 170, 60, 255))
    d.point((8, 11), fill=(230, 110, 130, 255))
    d.point((9, 11), fill=(230, 110, 130, 255))
    d.line((1, 11, 4, 11), fill=WHITE)
    d.line((13, 11, 16, 11), fill=WHITE)
    d.rectangle((5, 15, 12, 17), fill=fur)
    return img


def credit_robot(img, d):
    body, dark = (120, 200, 110, 255), (60, 120, 60, 255)
    d.line((8, 0, 8, 2), fill=dark)
    d.point((8, 0), fill=RED)
    d.rectangle((4, 3, 13, 11), fill=body, outline=dark)
    d.rectangle((6, 5, 7, 7), fill=(255, 240, 120, 255))
    d.rectangle((10, 5, 11, 7), fill=(255, 240, 120, 255))
    d.line((6, 9, 11, 9), fill=dark)
    d.rectangle((5, 12, 12, 17), fill=body, outline=dark)
    d.point((8, 14), fill=RED)
    d.point((9, 15), fill=GOLD)
    return img


def hint_sheet(tables):
    hints = load(tables, "Hints.plist")
    seen = []
    for key in sorted(hints, key=lambda k: int(k) if str(k).isdigit() else 0):
        for field in ("Image", "Footer Image"):
            name = hints[key].get(field)
            if name and name not in seen:
                seen.append(name)
    # The hint table names its pictures by frame name; they are drawn under
    # that name and, like every other picture, with ".png" as well.
    for i, name in enumerate(seen):
        word = name.split("_")[-1]
        if "Footer" in name:
            draw = lambda i=i, w=word: S.badge(56, 56, S.hue(i * 37, 0.55, 0.8), w[:4])
        else:
            draw = lambda i=i, w=word: hint_picture(i, w)
        yield name, draw
        if not name.endswith(".png"):
            yield name + ".png", draw


def hint_picture(i, word):
    img = S.panel(200, 110, S.hue(i * 37, 0.35, 0.85), S.hue(i * 37, 0.45, 0.5), radius=8)
    clone = scaled(figure(i % 2 == 1), 3)
    img.alpha_composite(clone, (16, 110 - clone.height - 6))
    draw_centred(img, word, (70, 30, 192, 80), WHITE, largest=3, shadow=(40, 40, 60, 255))
    return img


# ---- the vacant-position hint

def vacant_person():
    """The job nobody holds yet: a clone's outline in a dashed frame, with a
    question mark where the face would be."""
    body = scaled(figure(False, (230, 170, 60, 255)), 2)
    w, h = body.width + 28, body.height + 20
    img = new(w, h)
    d = ImageDraw.Draw(img)
    rim = (255, 214, 120, 255)
    for x in range(4, w - 4, 8):
        d.line((x, 1, min(x + 4, w - 5), 1), fill=rim, width=2)
        d.line((x, h - 2, min(x + 4, w - 5), h - 2), fill=rim, width=2)
    for y in range(4, h - 4, 8):
        d.line((1, y, 1, min(y + 4, h - 5)), fill=rim, width=2)
        d.line((w - 2, y, w - 2, min(y + 4, h - 5)), fill=rim, width=2)
    img.alpha_composite(body, ((w - body.width) // 2, h - body.height - 8))
    draw_centred(img, "?", (w // 2 - 8, 12, w // 2 + 8, 30), (90, 50, 10, 255), largest=2)
    return img


def reveal_cover():
    """The lid over a formula: a striped purple plate with room for the
    popup's own price text."""
    from PIL import Image
    w, h = 214, 56
    img = S.panel(w, h, PURPLE, S.shade(PURPLE, 0.55), radius=8)
    stripes = new(w, h)
    d = ImageDraw.Draw(stripes)
    for x in range(-h, w, 14):
        d.line((x, h, x + h, 0), fill=S.shade(PURPLE, 0.88), width=5)
    # Only inside the rim.
    inside = Image.new("L", (w, h), 0)
    ImageDraw.Draw(inside).rounded_rectangle((4, 4, w - 5, h - 5), radius=5, fill=255)
    clipped = new(w, h)
    clipped.paste(stripes, (0, 0), inside)
    img.alpha_composite(clipped)
    ImageDraw.Draw(img).rounded_rectangle((3, 3, w - 4, h - 4), radius=5, outline=S.shade(PURPLE, 1.35))
    return img


def level_up_sheet(tables):
    yield "LevelUp_Sparkle.png", lambda: S.sparkle(64, (255, 250, 210, 255), 30)
    yield "LevelUp_Star.png", lambda: S.star(48, GOLD)
    yield "LevelUp_Spinner.png", lambda: S.spinner(160, (255, 240, 150, 255))
    yield "LevelUp_Text.png", lambda: text_art(220, 44, "LEVEL UP!", GOLD)
    yield "Levelup_stardust_star.png", lambda: S.star(12, (255, 250, 200, 255))
    yield "Levelup_stardust_line.png", lambda: S.beam(4, 40, (255, 250, 200, 255))
    yield "Surprise_Text.png", lambda: text_art(220, 44, "SURPRISE!", (255, 120, 180, 255))
    yield "NewJobGlow.png", lambda: S.glow(200, 200, (255, 240, 160, 255))
    for suffix, colour in (("", (50, 211, 235, 255)), ("_lvl2", (110, 110, 110, 255)), ("_lvl3", (255, 211, 50, 255))):
        yield "NewJobDiscovered%s.png" % suffix, lambda c=colour: halved(discovered(c, "NEW JOB!"))
    yield "NewAnimalDiscovered.png", lambda: halved(discovered((120, 200, 90, 255), "NEW ANIMAL!"))
    for name, colour, mark in (("ArcadePacket", (90, 120, 220, 255), "ARC"), ("CasinoPacket", RED, "$"),
                               ("GIFTpacket", (220, 80, 160, 255), "GIFT"), ("LOVEpacket", (240, 90, 120, 255), "LOVE"),
                               ("reindeerPacket", (160, 100, 60, 255), "DEER"), ("LevelUpPacket", GOLD, "UP")):
        yield name + ".png", lambda c=colour, m=mark: halved(packet(c, m))
    yield "RevealIdentity.png", reveal_cover
    yield "NewJobSlider.png", lambda: halved(slider_knob())
    yield "NewJobSlidetoReveal.png", lambda: halved(slide_track())


def discovered(colour, title):
    img = S.panel(280, 200, S.shade(colour, 0.9), S.shade(colour, 0.5), radius=12, inner=WHITE)
    draw_centred(img, title, (10, 10, 270, 40), WHITE, largest=4, shadow=S.shade(colour, 0.4))
    return img


def packet(colour, mark):
    img = new(60, 64)
    d = ImageDraw.Draw(img)
    d.rectangle((4, 10, 55, 62), fill=colour, outline=S.shade(colour, 0.6))
    d.polygon([(4, 10), (30, 30), (55, 10)], fill=S.shade(colour, 1.2), outline=S.shade(colour, 0.6))
    d.rectangle((26, 0, 33, 10), fill=GOLD)
    draw_centred(img, mark, (6, 34, 54, 58), WHITE, largest=2, shadow=S.shade(colour, 0.5))
    return img


def slider_knob():
    # Two chevrons pointing the way the knob slides.
    img = S.button(50, 40, GOLD)
    d = ImageDraw.Draw(img)
    for x in (14, 26):
        d.polygon([(x, 12), (x + 10, 20), (x, 28)], fill=WHITE, outline=S.shade(GOLD, 0.45))
    return img


def slide_track():
    img = S.panel(230, 44, (60, 60, 80, 255), (30, 30, 40, 255), radius=10)
    draw_centred(img, "SLIDE TO REVEAL", (56, 6, 224, 38), WHITE, largest=2)
    return img


def stimulate_sheet(tables):
    # The building popup writes WORKING or IDLE on these plates.
    yield "working.png", lambda: S.panel(66, 18, S.shade(GREEN, 0.6), S.shade(GREEN, 0.35), radius=8)
    yield "Idle.png", lambda: S.panel(66, 18, S.shade(GREY, 0.7), S.shade(GREY, 0.45), radius=8)
    for i in range(1, 5):
        yield "coin_%03d.png" % i, lambda i=i: coin_turn(i)
    yield "sparkle_001.png", lambda: S.sparkle(12, (255, 250, 200, 255), 5)
    yield "sparkle_002.png", lambda: S.sparkle(12, (200, 240, 255, 255), 3)
    for i in range(1, 4):
        yield "arrival_lights_%03d.png" % i, lambda i=i: S.glow(12, 12, (120, 220, 255, 255), 120 + 45 * i)
    yield "white_beam.png", lambda: S.beam(120, 140, WHITE)
    yield "laser_beam.png", lambda: S.glow(10, 10, (120, 255, 140, 255), 255)
    yield "blue_beam.png", lambda: S.beam(40, 200, (90, 160, 255, 255))
    yield "octagonal_light.png", lambda: S.glow(64, 64, (255, 250, 220, 255), 220)
    yield "jobhint.png", lambda: bubble(30, ORANGE, "?")
    yield "heart_tint.png", lambda: S.heart(30, WHITE)
    yield "notif-heart.png", lambda: bubble_with(30, (240, 90, 120, 255), S.heart(16, (240, 60, 90, 255)))
    yield "notif-heart-dull.png", lambda: bubble_with(30, GREY, S.heart(16, (150, 120, 125, 255)))
    yield "notif-stimulate.png", lambda: bubble(30, GREEN, "!")
    yield "notification_tree.png", lambda: bubble_with(30, GREEN, scaled_down(city.tree("oak", "summer"), 4))
    for name, colour, mark in (("Clone", BLUE, "+1"), ("Empty", GREY, "0"), ("Engage", ORANGE, "!"),
                               ("Gift", (220, 80, 160, 255), "G"), ("Hint", TEAL, "?"), ("House", (215, 150, 120, 255), "H"),
                               ("NewJob", PURPLE, "JOB"), ("Zenium", GREEN, "Z")):
        yield "Notif-%s.png" % name, lambda c=colour, m=mark: bubble(30, c, m)
    yield "newjob_notification_sprite.png", lambda: S.badge(20, 20, RED)
    # Its notices are written in cyan and white, up to three lines.
    yield "Building-Notification-Box.png", lambda: S.panel(240, 46, UI_NAVY, GOLD, radius=6)


def scaled_down(img, k):
    from PIL import Image
    return img.resize((max(1, img.width // k), max(1, img.height // k)), Image.NEAREST)


def bubble(size, colour, mark):
    img = new(size, size + 6)
    d = ImageDraw.Draw(img)
    d.polygon([(size // 2 - 5, size - 3), (size // 2 + 5, size - 3), (size // 2, size + 5)], fill=WHITE)
    img.alpha_composite(S.badge(size, size, colour, mark))
    return img


def plus_one_zenium():
    """The credits card's gift: one Zenium, said as the HUD says it, with
    the figure and the HUD's crystal."""
    img = S.badge(32, 32, (70, 100, 190, 255))
    draw_centred(img, "+1", (4, 6, 19, 26), WHITE, largest=2, shadow=(35, 50, 95, 255))
    img.alpha_composite(S.crystal(10, (70, 210, 120, 255)), (19, 11))
    return img


def bubble_with(size, colour, picture):
    img = bubble(size, colour, None)
    img.alpha_composite(picture, ((size - picture.width) // 2, (size - picture.height) // 2))
    return img


def coin_turn(step):
    """A coin turning: full face, three quarters, edge, three quarters."""
    full = S.coin(16)
    width = (16, 11, 4, 11)[step - 1]
    from PIL import Image
    img = new(16, 16)
    img.alpha_composite(full.resize((width, 16), Image.NEAREST), ((16 - width) // 2, 0))
    return img


def always_on_screen_sheet(tables):
    yield "UITopBar.png", lambda: S.bar(320, 40, (40, 60, 100, 235), (20, 30, 60, 255))
    yield "Coin.png", lambda: S.coin(16)
    yield "Zenium.png", lambda: S.crystal(16, (70, 210, 120, 255))
    yield "Muzenium.png", lambda: S.crystal(16, (190, 90, 230, 255))
    yield "HUDHeart.png", lambda: S.heart(20, (235, 60, 90, 255))
    yield "HUDHeartmissing.png", lambda: S.heart(20, (120, 120, 130, 255), outline_only=True)
    yield "HUDHeartCombo.png", lambda: S.heart(20, (255, 120, 200, 255), mark="+")
    yield "HUDHeartupgrade.png", lambda: S.heart(20, GOLD, mark="U")
    yield "HeartBG.png", lambda: S.heart(60, (90, 40, 60, 255))
    yield "HeartFG.png", lambda: S.heart(60, (235, 60, 90, 255))
    yield "HeartFGPressed.png", lambda: darker(S.heart(60, (235, 60, 90, 255)))
    yield "SpiritWatch.png", lambda: watch(70, 30, (230, 120, 200, 255), "SPIRIT")
    yield "LandWatch.png", lambda: watch(70, 30, (120, 180, 80, 255), "LAND")
    yield "Shop.png", lambda: S.badge(44, 44, ORANGE, "SHOP")
    yield "FB_PlusZenium.png", plus_one_zenium
    yield "LandscapeMenuIcon.png", lambda: S.badge(40, 40, GREEN, "TREE")
    yield "NewsFeedBar.png", lambda: S.bar(320, 20, (30, 30, 40, 220), (200, 60, 60, 255))
    yield "ZNNnewsbar.png", lambda: banner_text(60, 20, (200, 60, 60, 255), "ZNN")
    yield "breaking_news_1.png", lambda: banner_text(200, 24, (200, 40, 40, 255), "BREAKING")
    yield "breaking_news_2.png", lambda: banner_text(200, 24, (250, 250, 250, 255), "NEWS", ink=(150, 24, 24, 255))
    for name, colour, mark in (("Gifting", (220, 80, 160, 255), "G"), ("GrowthBubble", GREEN, "X2"),
                               ("Harvest", ORANGE, "H"), ("HighSpirit", (230, 120, 200, 255), "S"),
                               ("Offline", GREY, "OFF"), ("Online", (60, 190, 90, 255), "ON"),
                               ("Reconnect", BLUE, "R"), ("WinterMode", (140, 190, 240, 255), "W"),
                               ("ZeniumLeak", (70, 210, 120, 255), "Z")):
        yield "SE_%s.png" % name, lambda c=colour, m=mark: S.badge(26, 26, c, m)
        yield "SE_%s_noframe.png" % name, lambda c=colour, m=mark: S.badge(26, 26, c, m, ring=False)
    for i in range(1, 11):
        yield "startile_%d.png" % i, lambda i=i: star_tile(i)
    for i in range(1, 7):
        yield "snowflake_%d.png" % i, lambda i=i: flake(i)
    # As large as the shop's button, which shares their row.
    yield "THButton_help.png", lambda: S.badge(44, 44, TEAL, "?")
    yield "THButton_notification.png", lambda: S.badge(44, 44, ORANGE, "!")
    yield from icon_pair("ReturnTownHall_button.png", "ReturnTownHall_pressed.png", 44, 44, UI_BLUE, "TH")
    yield from button_pair("VacationBtn.png", "VacationBtn_pressed.png", 220, 40, TINTED)
    yield from icon_pair("QnsButton.png", "QnsButton_pressed.png", 32, 32, UI_TEAL, "?")
    yield "Cursor.png", cursor
    yield "big_spinner.png", lambda: S.spinner(100, WHITE)
    yield "white-square-md.png", lambda: white_square(32)


def watch(w, h, colour, text):
    img = S.panel(w, h, (30, 40, 60, 230), colour, radius=6)
    draw_centred(img, text, (4, 3, w - 4, 12), colour, largest=1)
    return img


def star_tile(i):
    img = new(16, 16)
    d = ImageDraw.Draw(img)
    s = S.seed("star%d" % i)
    for k in range(1 + i % 3):
        s = (s * 1103515245 + 12345) & 0x7FFFFFFF
        x, y = s % 16, (s >> 8) % 16
        d.point((x, y), fill=(255, 255, 230, 150 + (s >> 16) % 100))
    return img


def flake(i):
    size = 6 + i
    img = S.sparkle(size | 1, (250, 252, 255, 255), size // 2)
    d = ImageDraw.Draw(img)
    c = (size | 1) // 2
    r = size // 3
    d.line((c - r, c - r, c + r, c + r), fill=(230, 240, 255, 255))
    d.line((c - r, c + r, c + r, c - r), fill=(230, 240, 255, 255))
    return img


def cursor():
    img = new(24, 24)
    d = ImageDraw.Draw(img)
    d.polygon([(1, 1), (1, 19), (6, 14), (10, 22), (13, 21), (9, 13), (16, 13)], fill=WHITE, outline=(20, 20, 20, 255))
    return img


def white_square(size):
    img = new(size, size)
    ImageDraw.Draw(img).rounded_rectangle((0, 0, size - 1, size - 1), radius=6, fill=WHITE)
    return img


# ---- the splicing lab's button: the result's badge sits in its middle, the
# caption under it, between the two 70-point portraits.
def splice_button(pressed=False):
    img = S.button(56, 54, PURPLE, pressed=pressed)
    draw_centred(img, "SPLICE", (3, 41 + pressed, 53, 51 + pressed), WHITE, largest=1, shadow=S.shade(PURPLE, 0.4))
    return img


def splice_lab_frames():
    # The lists' rows stand 28 points apart in two columns 120 points apart.
    yield "SpliceCharacterjobbox.png", lambda: S.panel(100, 30, TINTED, RIM, radius=5)
    yield "SpliceMenuJobSelectedBox.png", lambda: S.frame_only(100, 30, GOLD, width=3, radius=5)
    yield "Splice_normal.png", lambda: splice_button()
    yield "Splice_pressed.png", lambda: splice_button(True)
    for name, colour, text in (("Splice_NoCombo", GREY, "NO COMBO"), ("Splice_NewCombo", GREEN, "NEW!"),
                               ("Splice_OldCombo", BLUE, "OLD"), ("Splice_AnimalCombo", ORANGE, "ANIMAL"),
                               ("Splice_EasterCombo", (230, 120, 200, 255), "EGG!"),
                               ("Splice_SuperSecretCombo", (70, 40, 110, 255), "SECRET!")):
        yield name + ".png", lambda c=colour, t=text: banner_text(48, 26, c, t)


def popups_sheet(tables):
    # The build catalogues' panel is shown untinted under white titles and
    # hints, so it is dark.
    yield "AddStructure_Bg.png", lambda: S.panel(300, 400, (44, 52, 78, 255), RIM, radius=10,
                                                 inner=(58, 68, 100, 255))
    # The chooser, the build confirmation, the building popup and the clone
    # pages tint their panels in bright category and level colours and write
    # white titles, muted hints and yellow prices on them, so the panels are
    # a deep grey with a darker inset line, their boxes a little lighter:
    # under any tint they stay deep enough for those texts to read at 4.5:1.
    for name, w, h in (("TerrainBG.png", 300, 400), ("PlainBg.png", 300, 400), ("CharacterSplicebg.png", 300, 400),
                       ("CharacterSplicingBG2.png", 300, 400), ("JobAvailableBG.png", 280, 380)):
        yield name, lambda w=w, h=h: S.panel(w, h, (96, 96, 102, 255), RIM, radius=10, inner=(84, 84, 90, 255))
    for name, w, h in (("TradeBG.png", 280, 360),):
        yield name, lambda w=w, h=h: S.panel(w, h, LIGHT, RIM, radius=10, inner=(255, 255, 255, 255))
    yield "BusinessBg.png", lambda: S.panel(280, 200, (100, 100, 106, 255), RIM, radius=10)
    yield "AddStructure_Frame.png", lambda: S.frame_only(300, 400, (90, 100, 140, 255), width=5)
    yield "CharacterSplicebg_frame.png", lambda: S.frame_only(300, 400, (90, 100, 140, 255), width=5)
    yield "CharacterSplicingFrame.png", lambda: S.frame_only(260, 300, (120, 120, 140, 255), width=4)
    # The progress bar grows from its foot to the top of the frame (276
    # points); its marker rides on it. The pages write their names, times
    # and discounts over it, so it is deep.
    yield "CharacterSplicingBGoverlay2.png", lambda: S.panel(230, 276, (34, 64, 128, 215), (90, 120, 190, 255))
    yield "CharacterSplicingBGoverlay2Top.png", lambda: S.bar(230, 12, (70, 110, 190, 235), (40, 70, 140, 255))
    yield "CharacterSplicingPortrait.png", splice_portrait
    yield "JobAvailableBG2.png", lambda: S.panel(260, 100, (150, 150, 156, 255), RIM, radius=8)
    yield "BusinessdescriptionBox.png", lambda: S.panel(260, 120, (100, 100, 106, 255), RIM, radius=8)
    # The narrator's text is drawn white: the box is dark under it.
    yield "TutorialBox.png", lambda: S.panel(300, 110, (36, 44, 78, 255), (240, 190, 50, 255), radius=10)
    yield "NotificationBar.png", lambda: S.bar(320, 70, (40, 50, 80, 235), (240, 190, 50, 255))
    yield "ConfirmationBar.png", lambda: S.bar(320, 70, (50, 80, 60, 235), (120, 220, 120, 255))
    yield "OfferBar.png", lambda: banner_text(150, 20, RED, "")
    yield "CharacterJobBox.png", lambda: S.panel(220, 40, TINTED, RIM, radius=6)
    yield "CharacterJobBoxempty.png", lambda: S.frame_only(220, 40, (200, 200, 210, 255), width=2, radius=6)
    yield "humanInfoBar.png", lambda: S.panel(220, 38, TINTED, RIM, radius=6)
    # An arrival pad: its clone and markers are laid out on a 70-point box.
    yield "BusinessCharacterbox.png", lambda: S.panel(70, 70, LIGHT, RIM, radius=8)
    yield "CharacterSplicebox.png", lambda: S.panel(70, 70, LIGHT, RIM, radius=8)
    yield "CharacterSpliceboxBlink.png", lambda: S.frame_only(70, 70, (255, 250, 180, 255), width=3)
    # The clone popup's splice box covers the page's lower half under the
    # progress texts; its frame holds the bar and the time left.
    yield "SpliceBox.png", lambda: S.panel(240, 170, (46, 62, 104, 255), (120, 150, 210, 255), radius=8)
    yield "Spliceloadingbar.png", lambda: S.bar(160, 12, (90, 200, 120, 255), (40, 120, 70, 255))
    yield "Splicingframe.png", lambda: S.frame_only(184, 48, (120, 120, 140, 255), width=3)
    yield "SplicinginSpaceport.png", lambda: on_panel(120, 80, (90, 120, 180, 255), scaled(figure(False), 2), "SPLICING")
    yield from splice_lab_frames()
    yield "BuildingJobCloneLocked.png", lambda: on_panel(44, 44, GREY, lock(24))
    yield "CurrentlyEmployed.png", lambda: banner_text(60, 16, GREEN, "WORKING")
    yield "UnderConstruction.png", lambda: banner_text(60, 16, ORANGE, "BUILDING")
    yield "MissionBoxHighlight.png", lambda: S.frame_only(76, 76, GOLD, width=3)
    # The reward card shows these ten times over, as it does the currencies.
    yield "MissionRewardList.png", lambda: job_roster(True)
    yield "MissionRewardList2.png", lambda: job_roster(False)
    # The premium slot's card: a gold star on a gold plate, sized like the
    # locked clone of the unique slots' cards.
    yield "PremiumMissionRewardPreview.png", lambda: on_panel(44, 44, S.shade(GOLD, 0.75), S.star(30, (255, 245, 170, 255)))
    yield "ZenaraCorp.png", zenara_logo
    for level, colour in ((1, (50, 211, 235, 255)), (2, (110, 110, 110, 255)), (3, (255, 211, 50, 255))):
        yield "Level%d-Corner.png" % level, lambda c=colour, l=level: corner(c, l)
    yield "NewSticker.png", lambda: halved(banner_text(40, 16, RED, "NEW"))
    # Buttons with their captions; pressed images are darker.
    yield from button_pair("Yes.png", "YesPressed.png", 70, 32, UI_GREEN, "YES")
    yield from button_pair("No.png", "NoPressed.png", 70, 32, RED, "NO")
    yield from button_pair("GetMore.png", "GetMorePressed.png", 100, 32, UI_ORANGE, "GET MORE")
    yield from button_pair("Free.png", "FreePressed.png", 70, 32, UI_GREEN, "FREE")
    # Its centre stands 21 points from the screen's right edge.
    yield from button_pair("TutorialNextbtn_normal.png", "TutorialNextbtn_pressed.png", 40, 24, UI_BLUE, "NEXT")
    yield from button_pair("Casino_Spin.png", "Casino_Spin_Pressed.png", 100, 40, RED, "SPIN")
    yield from button_pair("FB_Share_Button.png", "FB_Share_Pressed.png", 64, 28, (70, 100, 190, 255), "SHARE")
    yield from button_pair("AddTerrainbtn_Normal.png", "AddTerrainbtn_Pressed.png", 80, 32, UI_GREEN, "+LAND")
    yield from pair("LanguageButton.png", "LanguageButtonPressed.png", lambda: icon_on_button(40, 40, BLUE, globe(26)))
    # Buttons the screens tint and write their own label on are bare and
    # mid-grey: in any tint they stay deep enough for white labels.
    yield from button_pair("AddStructure_CategoryButton.png", "AddStructureCatBtnPres.png", 210, 40, TINTED)
    yield from button_pair("Gallery_Refresh_Button.png", "Gallery_Refresh_Pressed.png", 36, 36, UI_TEAL, "R")
    yield "Gallery_Arrow_button.png", lambda: S.arrow(30, 40, ORANGE)
    yield "Gallery_Arrow_pressed.png", lambda: S.arrow(30, 40, ORANGE, pressed=True)
    yield from button_pair("Customizebtn.png", "Customizebtn_pressed.png", 90, 30, TINTED)
    yield from button_pair("Movebtn.png", "Movebtn_pressed.png", 66, 30, TINTED)
    yield from button_pair("Deletebtn.png", "Deletebtn_pressed.png", 66, 30, TINTED)
    yield from icon_pair("FlipButton.png", "FlipButton_Pressed.png", 50, 50, UI_TEAL, "FLIP")
    yield from icon_pair("EvacuateButton.png", "EvacuateButton_Pressed.png", 80, 32, UI_ORANGE, "EVACUATE")
    yield from icon_pair("PlusButton.png", "PlusButton_pressed.png", 32, 32, UI_GREEN, "+")
    yield from button_pair("SpeedUpbtn.png", "SpeedUpbtn_pressed.png", 140, 36, UI_ORANGE)
    # The clone popup writes "SPEED UP" on it in the player's language.
    yield "SpeedUpbutton.png", lambda: S.button(140, 36, UI_ORANGE)
    # Captions are written by the screens: the build confirmation's "BUILD"
    # at (106, 30), the build chooser's at (110, 29), one column of three.
    yield "Build.png", lambda: S.button(212, 60, UI_GREEN)
    yield "Landscape.png", lambda: S.button(212, 60, UI_SKY)
    yield "Expand.png", lambda: S.button(212, 60, UI_GREEN)
    # The land expansion writes "EXPAND" at (52, 29), over the currency.
    yield "ExpandCoin.png", lambda: caption_over_icon(UI_ORANGE, S.coin(16))
    yield "ExpandZenium.png", lambda: caption_over_icon(UI_GREEN, S.crystal(16, (70, 210, 120, 255)))
    yield "Special Building Button2.png", lambda: S.button(120, 36, UI_SLATE)
    # The building pages write white captions on it untinted.
    yield "Special Building Button.png", lambda: S.button(120, 36, UI_SLATE)
    # Alert views and action sheets draw it untinted under white captions.
    yield "Special Building Button2 centred.png", lambda: S.button(120, 36, UI_SLATE)
    yield "Trade Cat Button.png", lambda: S.panel(223, 32, LIGHT, RIM, radius=6)
    yield from pair("Human-Button.png", "Human-Button-Pressed.png", lambda: icon_on_button(60, 60, BLUE, scaled(figure(False), 2)))
    yield from pair("Animal_Button.png", "Animal_Button_Pressed.png", lambda: icon_on_button(60, 60, ORANGE, S.animal("walk", (240, 220, 180, 255), 1, 0)))
    yield "CloseButton.png", lambda: S.cross_button(32, RED)
    yield "CloseButton_Pressed.png", lambda: S.cross_button(32, RED, pressed=True)
    yield "BackButton.png", lambda: S.back_button(70, 30, BLUE)
    yield "BackButton_Pressed.png", lambda: S.back_button(70, 30, BLUE, pressed=True)
    yield "visit_ok_btn.png", lambda: S.badge(28, 28, GREEN, "OK")
    yield "visit_no_btn.png", lambda: S.badge(28, 28, RED, "NO")
    yield "cloud_ok_btn.png", lambda: S.badge(24, 24, (90, 160, 230, 255), "ON")
    yield "cloud_no_btn.png", lambda: S.badge(24, 24, GREY, "OFF")


def job_roster(secret):
    """A clipboard of new jobs, a head and a line for each: open faces for
    the jobs a mission opens to splicing, hooded ones with a mark where the
    name would be for the hideout's secrets."""
    img = new(14, 15)
    d = ImageDraw.Draw(img)
    board = PURPLE if secret else BLUE
    d.rectangle((0, 1, 13, 14), fill=S.shade(board, 0.6))
    d.rectangle((1, 2, 12, 13), fill=board)
    d.rectangle((5, 0, 8, 2), fill=GREY)
    for row in range(3):
        y = 5 + row * 3
        if secret:
            d.rectangle((2, y - 1, 3, y), fill=(40, 30, 60, 255))
            d.point((3, y), fill=S.SKIN)
            d.rectangle((5, y, 8, y), fill=LIGHT)
            d.point((10, y - 1), fill=GOLD)
            d.point((10, y + 1), fill=GOLD)
        else:
            d.rectangle((2, y - 1, 3, y), fill=S.SKIN)
            d.rectangle((2, y - 1, 3, y - 1), fill=(90, 60, 40, 255))
            d.rectangle((5, y, 10, y), fill=LIGHT)
    return img


def caption_over_icon(colour, icon):
    """A 104 x 48 button with room for a caption in its upper half and the
    icon below it."""
    w, h = 104, 48
    img = S.button(w, h, colour)
    img.alpha_composite(icon, ((w - icon.width) // 2, h - icon.height - 5))
    return img


def icon_on_button(w, h, colour, icon):
    img = S.button(w, h, colour)
    img.alpha_composite(icon, ((w - icon.width) // 2, (h - icon.height) // 2 - 1))
    return img


def globe(size):
    img = new(size, size)
    d = ImageDraw.Draw(img)
    d.ellipse((0, 0, size - 1, size - 1), fill=(80, 170, 230, 255), outline=WHITE)
    d.ellipse((size // 4, 0, size - size // 4 - 1, size - 1), outline=WHITE)
    d.line((0, size // 2, size - 1, size // 2), fill=WHITE)
    d.line((size // 2, 0, size // 2, size - 1), fill=WHITE)
    return img


def corner(colour, level):
    img = new(40, 40)
    d = ImageDraw.Draw(img)
    d.polygon([(0, 0), (39, 0), (0, 39)], fill=colour)
    draw_centred(img, "L%d" % level, (2, 4, 22, 16), WHITE, largest=2)
    return img


# Sheet name -> where its frames come from. The first twelve are the ones
# the loading screen loads, in its order.
SHEETS = [
    ("RoadSS", road_sheet), ("ResidenceSS", residence_sheet), ("BuildingSS", building_sheet),
    ("Building2SS", building2_sheet), ("CharacterSS", character_sheet), ("LevelUpAnim", level_up_sheet),
    ("LandscapeRiverTree", landscape_sheet), ("stimulate", stimulate_sheet),
    ("AlwaysOnScreen", always_on_screen_sheet), ("popups", popups_sheet), ("AnimalSS", animal_sheet),
    ("AchievementSS", achievement_sheet),
    ("narrator", narrator_sheet), ("EasterEgg", easter_sheet), ("FireworkSS", firework_sheet),
    ("galleryspritesheet", gallery_sheet), ("CreditSS", credit_sheet), ("CityHintInfo", hint_sheet),
]
START_UP_SHEETS = [name for name, _ in SHEETS[:12]]


# Pictures loaded from files of their own rather than from a sheet.
def loose_pictures(tables):
    for n in range(1, 7):
        yield "bg%d.png" % n, lambda n=n: background(n)
    yield "GroundTile_1autumn.png", lambda: cell_ground(autumn(city.ground("lawn")))
    yield "AE-Splash.png", lambda: splash(640, 960, (30, 40, 90, 255), "GLIMMERFOLK")
    # Both splashes are halved on screens taller than 900 pixels, as the
    # desktop window's default 640 x 960 is.
    yield "visit-splash.png", lambda: splash(640, 960, (40, 90, 80, 255), "VISITING")
    yield "norvellis.png", lambda: splash(320, 480, WHITE, "NORVELLIS", ink=(60, 60, 80, 255))
    yield "vemologo.png", lambda: splash(320, 480, WHITE, "VEMO", ink=(200, 80, 60, 255))


def background(n):
    """The land beyond the city's cells: a meadow for 1 to 5 (their tints
    differ) and a snow field for 6 (winter). Drawn large: the main scene
    shows them at 0.43, which fills the 320 x 480 screen."""
    return city.wild_land(n)


def splash(w, h, colour, title, ink=WHITE):
    from PIL import Image
    img = Image.new("RGBA", (w, h), colour)
    draw_centred(img, title, (10, h // 2 - 40, w - 10, h // 2 + 40), ink, largest=max(3, w // 80))
    return img
