"""The picture and sound names the game asks for that tools/check_art_names.py
cannot read off the code's string literals, and the names it must leave alone.

Extend it when a screen builds a name at run time or plays a sound whose name
the code does not spell out. Each entry says where the name comes from.
"""

# Names the code builds from a format. "format" is the literal as it stands
# in the code (every literal with a format directive that ends in a picture
# or sound extension must be listed here, or the check fails). The values
# fill the format in one of three ways:
#   "values": [...]                    the listed values (tuples for several directives)
#   "range": [first, last]             whole numbers first..last
#   "table": FILE, "keys_of": KEY      the keys of the dictionary KEY of a table
#   "table": FILE, "field": FIELD      the field FIELD of every entry of a table (entries
#                                      are the values of its top dictionary or array)
PATTERNS = [
    # SharedData::ReturnTreeSpriteName: one summer picture per tree of the landscape table.
    {"format": "Tree%i_summer.png", "table": "LandScape.plist", "keys_of": "Tree"},
    # Terrain's construction effect: the frames of the construction yard's loop.
    {"format": "ConstructionYard_%i.png", "range": [1, 5]},
    # The Arrival Center's light show: the lights' three frames.
    {"format": "arrival_lights_%03d.png", "range": [1, 3]},
    # ... and the new clone's idle loop there.
    {"format": "CloneMale_%i.png", "range": [1, 4]},
    {"format": "FemaleClone_%i.png", "range": [1, 4]},
]

# The fireworks show (shell/MainGameLayerEffects.cpp): the three kinds of
# star firework, each an upper and a lower half of five frames, and the
# finale's rocket.
PATTERNS += [
    {"format": "fw_%i_%i_upper.png", "values": [(v, f) for v in (1, 2, 3) for f in range(1, 6)]},
    {"format": "fw_%i_%i_below.png", "values": [(v, f) for v in (1, 2, 3) for f in range(1, 6)]},
    {"format": "fw_%i_1_upper.png", "range": [1, 3]},
    {"format": "fw_%i_1_below.png", "range": [1, 3]},
    {"format": "fw_mayor_%i.png", "range": [1, 6]},
]

# The building popup's egg of the egg event: the "Event" entry's picture number.
PATTERNS += [
    {"format": "Egg_%i.png", "range": [1, 9]},
]

# A working building's income coin spins through its four frames (TerrainIncome.cpp).
PATTERNS += [
    {"format": "coin_%03d.png", "range": [1, 4]},
]

# Roads, rivers, ground tiles and trees of the map cell (TerrainTiles.cpp):
# a strip's piece is named by its neighbours, then the season's verge,
# overlay or water frame.
ROAD_PIECES = ["Island", "EndBottomRight", "EndTopLeft", "StraightLeftRight", "EndBottomLeft", "TurnBottomLeftRight",
               "TurnTopBottomLeft", "TjuncBottomLeft", "EndTopRight", "TurnTopBottomRight", "TurnTopRightLeft",
               "TjuncTopRight", "StraightTopBottom", "TjuncBottomRight", "TjuncTopLeft", "CrossRoad"]
RIVER_PIECES = ROAD_PIECES[:-1] + ["CrossRiver"]
PATTERNS += [
    {"format": "%sPlainR.png", "values": ROAD_PIECES},
    {"format": "%s_summerR.png", "values": ROAD_PIECES},
    {"format": "%s_autumnR.png", "values": ROAD_PIECES},
    {"format": "%s_winterR.png", "values": ROAD_PIECES},
    {"format": "%sPlain.png", "values": RIVER_PIECES},
    {"format": "%s_summer.png", "values": RIVER_PIECES},
    {"format": "%s_winter.png", "values": RIVER_PIECES},
    {"format": "%s_anim%i.png", "values": [(piece, i) for piece in RIVER_PIECES for i in (1, 2, 3)]},
    {"format": "snow_tile_%i.png", "range": [1, 2]},
    {"format": "Tree%i_autumn.png", "table": "LandScape.plist", "keys_of": "Tree"},
    {"format": "Tree%i_spring.png", "table": "LandScape.plist", "keys_of": "Tree"},
    {"format": "Tree%i_winter.png", "table": "LandScape.plist", "keys_of": "Tree"},
]

# Cell icons and tree rewards (TerrainIcons.cpp): the two sparkles (the
# reward's coin turns as the income coin does).
PATTERNS += [
    {"format": "sparkle_%03d.png", "range": [1, 2]},
]

# The clones' reveal packets and match cards (Classes/clones/): the packet of
# a finished splice by level, and a clone's figure (level prefix, job number)
# or a special gene's outfit (the job table's "0" entry of the special jobs).
CLONE_JOBS = range(1, 391)
PATTERNS += [
    {"format": "NewJobDiscovered%s.png", "values": ["", "_lvl2", "_lvl3"]},
    {"format": "%s%iM.png", "values": [(prefix, job) for prefix in ("", "lvl2_", "lvl3_") for job in CLONE_JOBS]},
    {"format": "%s%iF.png", "values": [(prefix, job) for prefix in ("", "lvl2_", "lvl3_") for job in CLONE_JOBS]},
    {"format": "%iM_L.png", "range": [1, 390]},
    {"format": "%iF_L.png", "range": [1, 390]},
    {"format": "%i.png", "range": [1001, 1024]},
]


def _mutant_animal_files():
    import pathlib
    import plistlib
    table = pathlib.Path(__file__).resolve().parent.parent / "Resources" / "Animals.plist"
    with open(table, "rb") as f:
        mutants = plistlib.load(f).get("Mutant", {})
    return sorted(entry["Filename"] for entry in mutants.values() if "Filename" in entry)


# The mutant animal's card: the picture named by its "Filename".
PATTERNS += [{"format": "%s.png", "values": _mutant_animal_files()}]

def _animal_ids():
    import pathlib
    import plistlib
    table = pathlib.Path(__file__).resolve().parent.parent / "Resources" / "Animals.plist"
    with open(table, "rb") as f:
        animals = plistlib.load(f)
    return sorted(int(key) for group in ("Normal", "Mutant") for key in animals.get(group, {}))


# The animal lab's portraits: every animal's picture by its id (the tables'
# "Filename" is "%dA" throughout).
PATTERNS += [{"format": "%iA.png", "values": _animal_ids()}]

# Sounds the screens play, by the names the game's design gives them. Most
# screens that play them are still to be written; once a screen names a
# sound in its code, the literal is checked anyway and may leave this list.
SOUNDS = [
    "tap_01.mp3", "tap_03.mp3", "nega tap_02.mp3", "correct_03.mp3", "notification_01.mp3",
    # the building popup's sound by building category
    "residential_03.mp3", "administration_05.mp3", "business_02.mp3", "creative_02.mp3", "entertainment_01.mp3",
    "recreation_02.mp3", "recreation_03.mp3", "media_01.mp3", "media_02.mp3", "natural_04.mp3", "retail_05.mp3",
    "services_01.mp3", "Research_05.mp3",
    # rewards, hearts, splicing and discoveries
    "creative_06.mp3", "discovery_04.mp3", "discovery_05.mp3", "extra_02.mp3", "extra_03.mp3", "extra_05.mp3",
    "extra_06.mp3", "extra_08.mp3", "extra_09.mp3", "extra_10.mp3", "recharge_04.mp3", "recharge_05.mp3",
    "recharge_06.mp3", "recharge_10.mp3", "recreation_01.mp3", "research_01.mp3", "research_02.mp3",
    "splice_02.mp3",
    # scene effects and the news banner
    "Construction_sound.mp3", "fw_sound1.mp3", "fw_sound2.mp3", "fw_sound3.mp3", "fw_sound4.mp3",
    "fw_sound_mayor.mp3", "Broadcast News Short.caf",
    # the city's music playlist and the winter loop
    "Outer Space Theme RMX 1.m4a", "Small Town Far In Space.m4a", "Outer Space Theme RMX 2.m4a",
    "chrismas_background_music_loop.mp3",
]

# Literals that end like a resource but are no resource: files the game
# writes in its own folder, and texts that only mention a file.
NOT_RESOURCES = [
    "SharedData.plist",                 # the saved city (Constants.h)
    "notifications.plist",              # the local notification store (QMNotification.h)
    "<seconds> screenshot FILE.png",    # the app's script usage text
    "screenshot FILE.png",              # the same in --help
]

# Names asked for that the art does not draw yet. The check passes over
# them (as shell-style patterns) and fails on an entry that no longer
# matches a missing name, so this list only ever shrinks: empty it as the
# art generator catches up.
EXPECTED_MISSING = [
]

# A clone drawn on a slot of the building popup: the outfit's front by
# level prefix, job number (0 for a blank clone, then the jobs of
# Jobs.plist, 1 to 390) and gender, and its side.
CLONE_JOBS = range(0, 391)
PATTERNS += [
    {"format": "%s%iM.png", "values": [(p, n) for p in ("", "lvl2_", "lvl3_") for n in CLONE_JOBS]},
    {"format": "%s%iF.png", "values": [(p, n) for p in ("", "lvl2_", "lvl3_") for n in CLONE_JOBS]},
    {"format": "%iM_L.png", "range": [0, 390]},
    {"format": "%iF_L.png", "range": [0, 390]},
]

# The splicing lab's portraits of the two picked genes: a job's outfit
# front without level prefix (1 to 390) for the male and the female look.
PATTERNS += [
    {"format": "%iM.png", "range": [1, 390]},
    {"format": "%iF.png", "range": [1, 390]},
]

# The buildings' idle animations (city/TerrainIdleAnimation.cpp): each
# type's frames by stem, first to last (one blinking frame when last is 0),
# as the art generator's IDLE list draws them.
IDLE_FRAMES = [
    ("Aquarium", 2, 7), ("Arcade", 2, 12), ("Bar", 1, 0), ("Dance Studio", 2, 8), ("Diner", 1, 0),
    ("FinancialCenter", 2, 5), ("Genepool", 1, 4), ("Hospital", 1, 0), ("Hotel", 2, 9), ("IT Services", 1, 0),
    ("Lake", 2, 9), ("Library", 1, 0), ("NewzeniumMine", 1, 5), ("ZenoniumMine", 2, 8), ("Park", 2, 6),
    ("Pharmacy", 2, 0), ("RadioStation", 1, 6), ("Spa", 1, 10), ("SpaceAdministration", 2, 0), ("SpacePort", 1, 4),
    ("Stadium", 1, 3), ("Tavern", 2, 4), ("Dating Agency", 2, 5), ("MissionControl", 1, 7), ("Disco", 1, 4),
    ("Casino", 1, 4), ("Winter Park", 1, 6), ("Carnival", 1, 5), ("Beacon", 1, 6),
]
PATTERNS += [
    {"format": "%s_%i.png",
     "values": [(stem, n) for stem, first, last in IDLE_FRAMES for n in range(first, max(first, last) + 1)]},
]
