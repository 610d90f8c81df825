#!/usr/bin/env python3
"""Checks the game's data tables against the rules the game code relies on.

    tools/validate_tables.py --full --dir Resources     every table, every rule (the shipped content)
    tools/validate_tables.py --dir some/folder          the tables found there, the rules that need no fixed ids
    ... --expect REGEX                                  succeed only when validation fails with a matching message

Each problem is printed as "<table>: <entry>: <rule>". The exit status is 1 when there is any problem.
"""
import argparse
import pathlib
import plistlib
import re
import sys

TABLES = ["Jobs.plist", "Building.plist", "LandScape.plist", "Credits.plist", "FirstName.plist",
          "TerrainUpgrade.plist", "TreeCollectible.plist", "Hints.plist", "Achievement.plist", "Mission.plist",
          "HeartCollectible.plist", "Animals.plist", "AnimalsCategory.plist", "CasinoReward.plist", "NewsFeed.plist",
          "AppInfo.plist"]

JOB_GROUPS = ["Academic", "Administration", "Business", "Creative 1", "Creative 2", "Explorers", "Hospitality",
              "Law", "Maintenance", "Media", "Medical", "Music", "Performers", "Production", "Research", "Sports",
              "Technical", "Transport", "Curious", "Special", "Evil", "Enchanted", "Creative 3"]
BUILDING_CATEGORIES = ["Residential", "Administration", "Business", "Creative", "Entertainment", "F&B", "Science",
                       "Services", "Unique"]
JOB_KEYS = ["Job Type", "Parent 1", "Parent 2", "Group", "0", "Splice Time", "Workplace 1 (Free Unlock)",
            "Neutral Female?", "Quote on Discovery", "MALE PRIORITY FIRST NAME", "MALE PRIORITY LAST NAME",
            "FEMALE PRIORITY FIRST NAME", "FEMALE PRIORITY LAST NAME", "Last Name", "Level Roll Chance",
            "Base Production Rate"]
BUILDING_KEYS = ["No", "Name", "Display Name", "Category", "Motto", "Maximum Occupancy", "Base Buidling Cost (coins)",
                 "Base Bulding Cost (zenium)", "Base Construction Time (min)", "Base Working Time (min)",
                 "Native Production Multiplier", "Use Terrain Tile?", "MORE Description",
                 "Building Description in Build Menu", "Newsfeed contribution once it's built"]

# Ids the game code names, with the role it gives them.
NAMED_BUILDINGS = {2: "animal shelter", 4: "arcade", 8: "bank", 11: "building firm", 13: "plain description box",
                   16: "construction yard", 17: "clone gallery", 22: "double-time building", 23: "heart press",
                   27: "statistics", 28: "clock warning", 30: "town spirit", 31: "gene archive", 32: "green house",
                   34: "hotel", 35: "IT service", 36: "lake house", 37: "law firm", 38: "heart research topic",
                   40: "Zenium mine", 41: "exhibit", 42: "news", 44: "nursery", 45: "observatory", 47: "park",
                   50: "achievements", 51: "support", 54: "heart research", 56: "most wanted", 57: "flower shop",
                   60: "arrival centre", 67: "town hall", 68: "advertising", 72: "school of magic", 74: "daily formula",
                   75: "altar", 76: "heart at work", 77: "mission control", 79: "casino", 80: "concert hall",
                   85: "rough estimates", 90: "big deal", 91: "harvest cap", 92: "Zenium leak", 93: "beach house",
                   94: "funfair", 95: "secret hideout", 96: "ministry of love", 97: "fireworks",
                   99: "telephone company", 100: "pet shop", 102: "dock", 103: "coming attraction",
                   107: "event timer", 108: "outdoor stage", 109: "beacon", 112: "offshore decor", 114: "coming soon",
                   115: "trading post", 122: "empty page", 123: "frozen shoreline", 124: "ski lodge", 125: "ice decor"}
FOOTPRINT_IDS = [1, 14, 27, 31, 47, 60, 62, 67, 70, 75, 77, 84, 86, 91, 92, 93, 94, 98, 102, 103, 105, 109, 110, 114,
                 115, 119, 121, 122, 125, 126, 127, 69, 79, 123, 133, 134, 1103, 36, 83, 87, 1003, 59, 17, 28, 33, 34,
                 39, 41, 45, 64, 80, 1002, 1005, 1102]
NO_LAND_IDS = list(range(137, 146)) + list(range(151, 160))
WINTER_RESIDENCES = list(range(1104, 1120))
CATALOGUE_RESIDENCES = [1001, 1002, 1003, 1004, 1005, 1006]
SPECIAL_JOBS = list(range(151, 156)) + list(range(161, 171)) + [288, 312, 324, 349, 366, 367, 368, 381, 382]
HIGHEST_NAMED_JOB = 382
# Mission ids the game gives rules of their own, and the job each special-job mission hands out.
UNIQUE_MISSIONS = list(range(1, 11)) + [51, 52, 53, 57, 58, 60, 68, 82, 83, 84, 85, 86, 96, 97]
SPECIAL_JOB_MISSIONS = list(range(1, 9)) + [58, 60, 68, 82, 83, 84, 85, 86, 96, 97]
GROUP_MISSIONS = {9: 231, 10: 236, 51: 242, 52: 247, 57: 274}
REWARD_KINDS = ("CC", "UU", "MU", "DE", "TR", "RE", "NJ")
EASTER_MISSION = 8
# Unique missions kept out of the unique pool until their condition holds.
LOCKED_MISSIONS = (8, 9, 10, 53)
# Jobs whose formula splices only once a unique mission is done (first, last, mission); 227..230 need the
# hideout only, which can always be built.
MISSION_GATED_JOBS = ((231, 235, 9), (236, 240, 10), (242, 246, 51), (247, 256, 52), (274, 286, 57),
                      (260, 264, 53))
ARCADE_TYPES = ("Zenium", "Animal", "Decor", "Tree", "Residence")
GIFT_TYPES = ("Zenium", "Animal", "Coins", "Muzenium")
HEART_TYPES = ("Coin", "Zenium", "Animal", "Job")
MAX_HEART = 11


class Report:
    def __init__(self):
        self.problems = []

    def add(self, table, entry, rule):
        self.problems.append("%s: %s: %s" % (table, entry, rule))


def as_int(value):
    """The integer a table value stands for, or None. Tables keep most numbers as text."""
    if isinstance(value, bool):
        return None
    if isinstance(value, int):
        return value
    if isinstance(value, str) and re.fullmatch(r"-?\d+", value.strip()):
        return int(value)
    return None


def as_float(value):
    if isinstance(value, bool):
        return None
    if isinstance(value, (int, float)):
        return float(value)
    if isinstance(value, str):
        try:
            return float(value)
        except ValueError:
            return None
    return None


def numbered_keys(table, name, report, entry_word, first=1, extra=()):
    """Keys must be first..N without gaps (besides the named extras); returns N."""
    numbers = []
    for k in table:
        if k in extra:
            continue
        n = as_int(k)
        if n is None or str(n) != k:
            report.add(name, "key %r" % k, "keys must be the numbers %d..N written in decimal" % first)
            continue
        numbers.append(n)
    if not numbers:
        report.add(name, "table", "has no %s entries" % entry_word)
        return 0
    numbers.sort()
    expected = first
    for n in numbers:
        if n != expected:
            report.add(name, "%s %d" % (entry_word, expected),
                       "missing: %s numbers must run %d..N without gaps (next present is %d)"
                       % (entry_word, first, n))
            break
        expected += 1
    return numbers[-1]


def check_event(name, entry, value, report):
    parts = value.split("-") if isinstance(value, str) else []
    if len(parts) != 3 or any(as_int(p) is None for p in parts):
        report.add(name, entry, "\"Event\" %r must be three numbers joined by \"-\" (mission-cell-egg)" % (value,))


def check_chances_cumulative(name, entry, rows, report, key="Chance"):
    last = 0.0
    for i, row in enumerate(rows):
        c = as_float(row.get(key)) if isinstance(row, dict) else as_float(row)
        if c is None:
            report.add(name, "%s row %d" % (entry, i + 1), "\"%s\" must be a number" % key)
            return
        if c < last:
            report.add(name, "%s row %d" % (entry, i + 1),
                       "chances must be cumulative: %g is below the previous %g" % (c, last))
        last = c
    if abs(last - 100.0) > 1e-6:
        report.add(name, entry, "cumulative chances must end at 100, the last is %g" % last)


def check_chances_summed(name, entry, rows, report):
    total = 0.0
    for i, row in enumerate(rows):
        c = as_float(row.get("Chance"))
        if c is None or c < 0:
            report.add(name, "%s row %d" % (entry, i + 1), "\"Chance\" must be a percent of 0 or more")
            return
        total += c
    if abs(total - 100.0) > 1e-6:
        report.add(name, entry, "the chances must add up to 100, they add up to %g" % total)


# ---------------------------------------------------------------------------------------------------- jobs

def check_jobs(t, full, report, buildings):
    name = "Jobs.plist"
    n = numbered_keys(t, name, report, "job")
    if full and n < HIGHEST_NAMED_JOB:
        report.add(name, "table", "has %d jobs; the game names jobs up to %d" % (n, HIGHEST_NAMED_JOB))
    jobs = {}
    for k, rec in t.items():
        j = as_int(k)
        if j is None or not isinstance(rec, dict):
            continue
        jobs[j] = rec
    by_name = {}
    for j in sorted(jobs):
        rec = jobs[j]
        label = "job %d" % j
        for key in JOB_KEYS:
            if key not in rec:
                report.add(name, label, "missing key \"%s\"" % key)
            elif not isinstance(rec[key], str):
                report.add(name, label, "\"%s\" must be text" % key)
        jt = rec.get("Job Type", "")
        if isinstance(jt, str):
            label = "job %d (%s)" % (j, jt)
            if not jt.strip():
                report.add(name, label, "\"Job Type\" is empty")
            if "," in jt:
                report.add(name, label, "\"Job Type\" must not contain a comma (recipes are joined by commas)")
            low = jt.lower()
            if low in by_name:
                report.add(name, label, "\"Job Type\" repeats job %d (names are looked up ignoring case)" % by_name[low])
            else:
                by_name[low] = j
        rec["_label"] = label
    for j in sorted(jobs):
        rec = jobs[j]
        label = rec["_label"]
        if rec.get("Group") not in JOB_GROUPS:
            report.add(name, label, "\"Group\" %r is not one of the 23 job categories" % (rec.get("Group"),))
        roll = rec.get("Level Roll Chance", "")
        weights = [as_int(w) for w in roll.split(",")] if isinstance(roll, str) else [None]
        if None in weights or any(w < 0 for w in weights):
            report.add(name, label, "\"Level Roll Chance\" %r must be whole weights joined by commas" % (roll,))
        elif len([w for w in weights if w > 0]) < 2:
            report.add(name, label, "\"Level Roll Chance\" %r needs at least two positive weights" % (roll,))
        pos = as_int(rec.get("0"))
        if pos is None:
            report.add(name, label, "\"0\" (gallery position) must be a whole number")
        elif pos == 1000:
            report.add(name, label, "\"0\" must not be 1000 (read as an ordinary position and as a picture)")
        elif pos < 0:
            report.add(name, label, "\"0\" must not be negative")
        if as_float(rec.get("Splice Time")) is None or as_float(rec.get("Splice Time")) < 0:
            report.add(name, label, "\"Splice Time\" must be minutes, 0 or more")
        if rec.get("Neutral Female?") not in ("0", "1"):
            report.add(name, label, "\"Neutral Female?\" must be \"0\" or \"1\"")
        if "Event" in rec:
            check_event(name, label, rec["Event"], report)
        if rec.get("Last Name") in ("PREMIUM", "SEASONAL") and (as_int(rec.get("Base Production Rate")) or 0) <= 0:
            report.add(name, label, "a bought gene needs its Zenium price in \"Base Production Rate\"")
        if buildings is not None:
            wp = rec.get("Workplace 1 (Free Unlock)")
            count = len(buildings)
            match = [k for k, b in buildings.items() if isinstance(b, dict) and b.get("Name") == wp
                     and as_int(k) is not None and as_int(k) <= 1000]
            if not match:
                report.add(name, label, "\"Workplace 1 (Free Unlock)\" %r names no workplace of Building.plist" % (wp,))
            elif min(as_int(k) for k in match) > count:
                report.add(name, label, "\"Workplace 1 (Free Unlock)\" %r is a workplace whose id lies beyond the "
                           "table's entry count %d, where the unlock walk stops" % (wp, count))

    # Recipes.
    recipe_of = {}
    pairs = {}
    for j in sorted(jobs):
        rec = jobs[j]
        label = rec["_label"]
        p1, p2 = rec.get("Parent 1", ""), rec.get("Parent 2", "")
        if not isinstance(p1, str) or not isinstance(p2, str):
            continue
        if bool(p1) != bool(p2):
            report.add(name, label, "recipe names one parent only (\"Parent 1\" %r, \"Parent 2\" %r)" % (p1, p2))
            continue
        if not p1:
            continue
        nums = []
        for key, pname in (("Parent 1", p1), ("Parent 2", p2)):
            pn = by_name.get(pname.lower())
            if pn is None:
                report.add(name, label, "broken recipe: \"%s\" names %r, which is no job" % (key, pname))
            nums.append(pn)
        if None in nums:
            continue
        if j in nums:
            report.add(name, label, "broken recipe: the job is its own parent")
            continue
        key = frozenset(nums)
        if key in pairs:
            report.add(name, label, "recipe %s + %s repeats the recipe of job %d" % (p1, p2, pairs[key]))
        else:
            pairs[key] = j
        recipe_of[j] = nums
    for j in (1, 2):
        if j in jobs and j in recipe_of:
            report.add(name, jobs[j]["_label"], "the starter jobs 1 and 2 must have no recipe")
    known = {1, 2}
    changed = True
    while changed:
        changed = False
        for j, (a, b) in recipe_of.items():
            if j not in known and a in known and b in known:
                known.add(j)
                changed = True
    for j in sorted(recipe_of):
        if j not in known:
            report.add(name, jobs[j]["_label"], "cannot be reached by splicing from the starter jobs 1 and 2")

    if full:
        for i, j in enumerate(SPECIAL_JOBS):
            if j not in jobs:
                continue
            rec = jobs[j]
            if j in recipe_of:
                report.add(name, rec["_label"], "special jobs are given, not spliced: the recipe must be empty")
            if as_int(rec.get("0")) != 1001 + i:
                report.add(name, rec["_label"], "special job needs picture \"0\" = %d" % (1001 + i))
        for j, rec in jobs.items():
            pos = as_int(rec.get("0"))
            if j not in SPECIAL_JOBS and pos is not None and pos > 999:
                report.add(name, rec["_label"], "\"0\" above 999 marks a special job; ordinary jobs use 0..999")
            if j not in SPECIAL_JOBS and j > 2 and j not in recipe_of:
                report.add(name, rec["_label"], "ordinary jobs need a recipe")
        # Gallery pages 1..10 each pay an achievement at 20 jobs, counted as jobs are discovered.
        pages = {}
        last_page = (n - 15) // 20 + 1
        for j, rec in jobs.items():
            pos = as_int(rec.get("0"))
            if pos is None or pos > 999 or 227 <= j <= 240 or 257 <= j <= 265:
                continue
            v = pos - 14 if 241 <= j <= 256 else (pos - 23 if j >= 266 else pos)
            page = max(1, -(-v // 20))
            if page <= last_page:
                pages[page] = pages.get(page, 0) + 1
        for page in range(1, 11):
            if pages.get(page, 0) < 20:
                report.add(name, "gallery page %d" % page, "holds %d jobs; its achievement needs 20"
                           % pages.get(page, 0))
        starters = [(1, "Administration"), (2, "Technical")]
        for j, group in starters:
            if j in jobs and jobs[j].get("Group") != group:
                report.add(name, jobs[j]["_label"], "starter job must be in group %s (open at start)" % group)
        first = [j for j, nums in recipe_of.items() if sorted(nums) == [1, 2]]
        if not first:
            report.add(name, "tutorial", "no recipe makes a job from jobs 1 and 2 (the first-run splice)")
        elif buildings is not None and "40" in buildings:
            if jobs[first[0]].get("Workplace 1 (Free Unlock)") != buildings["40"].get("Name"):
                report.add(name, jobs[first[0]]["_label"], "the tutorial's job must unlock the Zenium mine (40)")
    return jobs, by_name, recipe_of


# ---------------------------------------------------------------------------------------------------- buildings

def check_buildings(t, full, report, job_names, jobs, missions):
    name = "Building.plist"
    names = {}
    for k, rec in t.items():
        bid = as_int(k)
        if bid is None or str(bid) != k or not isinstance(rec, dict):
            report.add(name, "key %r" % k, "keys must be building ids in decimal with a record each")
            continue
        label = "building %d (%s)" % (bid, rec.get("Display Name", "?"))
        for key in BUILDING_KEYS:
            if key not in rec:
                report.add(name, label, "missing key \"%s\"" % key)
        if rec.get("No") != k:
            report.add(name, label, "\"No\" must repeat the id %s" % k)
        cat = rec.get("Category")
        if cat not in BUILDING_CATEGORIES:
            report.add(name, label, "\"Category\" %r is not a building category" % (cat,))
        elif (bid > 1000) != (cat == "Residential"):
            report.add(name, label, "residences (ids above 1000) and only they are \"Residential\"")
        for key in ("Maximum Occupancy", "Base Buidling Cost (coins)", "Base Bulding Cost (zenium)",
                    "Base Working Time (min)", "Native Production Multiplier"):
            if key in rec and (as_int(rec[key]) is None or as_int(rec[key]) < 0):
                report.add(name, label, "\"%s\" must be a whole number as text" % key)
        if "Base Construction Time (min)" in rec and as_float(rec["Base Construction Time (min)"]) is None:
            report.add(name, label, "\"Base Construction Time (min)\" must be a number as text")
        if rec.get("Use Terrain Tile?") not in ("YES", "NO"):
            report.add(name, label, "\"Use Terrain Tile?\" must be YES or NO")
        if "Event" in rec:
            check_event(name, label, rec["Event"], report)
        occ = as_int(rec.get("Maximum Occupancy")) or 0
        if bid <= 1000:
            if occ > 6:
                report.add(name, label, "a workplace has at most 6 worker slots")
            for i in range(1, occ + 1):
                slot = rec.get("Slot %d" % i)
                if slot is None:
                    report.add(name, label, "missing key \"Slot %d\" (one per worker slot)" % i)
                elif job_names is not None and slot.lower() not in job_names:
                    report.add(name, label, "\"Slot %d\" names %r, which is no job" % (i, slot))
            pic = rec.get("Name")
            if pic in names:
                report.add(name, label, "\"Name\" %r repeats building %d (jobs find workplaces by name)"
                           % (pic, names[pic]))
            else:
                names[pic] = bid
        elif occ <= 0:
            report.add(name, label, "a residence needs room for at least one clone")
    if not full:
        return
    for bid, role in NAMED_BUILDINGS.items():
        if str(bid) not in t:
            report.add(name, "building %d" % bid, "missing: the game uses it as the %s" % role)
    for bid in FOOTPRINT_IDS + NO_LAND_IDS + WINTER_RESIDENCES + CATALOGUE_RESIDENCES:
        if str(bid) not in t:
            report.add(name, "building %d" % bid, "missing: the game gives this id a footprint or rule of its own")
    town = t.get("67", {})
    if town.get("Name") != "Town Hall" or town.get("Name2") != "TownHall_Online":
        report.add(name, "building 67", "the town hall needs \"Name\" \"Town Hall\" and \"Name2\" \"TownHall_Online\"")
    for bid in (2, 22, 40):
        if not t.get(str(bid), {}).get("Name2"):
            report.add(name, "building %d" % bid, "needs \"Name2\" (its upgraded picture)")
    if jobs is not None:
        # A clone's page lists the workplaces whose slots name its job; a job in no slot has nowhere to work.
        slotted = set()
        for k, rec in t.items():
            if as_int(k) is not None and as_int(k) <= 1000:
                slotted.update(str(v).lower() for key, v in rec.items() if key.startswith("Slot "))
        for j, rec in sorted(jobs.items()):
            if str(rec.get("Job Type", "")).lower() not in slotted:
                report.add(name, "job %d (%s)" % (j, rec.get("Job Type")), "no workplace slot names this job")
        given = {rec.get("Workplace 1 (Free Unlock)") for rec in jobs.values()}
        rewarded = set()
        for m in (missions or {}).values():
            reward = m.get("Reward", "") if isinstance(m, dict) else ""
            if reward.startswith("RE"):
                rewarded.add(reward[2:])
        for k, rec in t.items():
            bid = as_int(k)
            if bid is None or bid > 1000 or bid in (60, 67, 96):
                continue
            if rec.get("Name") not in given and k not in rewarded:
                report.add(name, "building %d (%s)" % (bid, rec.get("Display Name")),
                           "no job names it as \"Workplace 1 (Free Unlock)\", so it can never be unlocked")


# ---------------------------------------------------------------------------------------------------- land

def check_terrain(t, full, report):
    name = "TerrainUpgrade.plist"
    if "Quotes" not in t or not isinstance(t["Quotes"], dict) or not t["Quotes"]:
        report.add(name, "Quotes", "needs a dictionary \"Quotes\" of texts \"1\"..\"Q\"")
    else:
        numbered_keys(t["Quotes"], name, report, "quote")
    top = numbered_keys(t, name, report, "level", first=0, extra=("Quotes",))
    last_limit = None
    limits = []
    for lvl in range(0, top + 1):
        rec = t.get(str(lvl))
        if not isinstance(rec, dict):
            continue
        label = "level %d" % lvl
        for key in ("Cost", "Cost (zenium)", "Number Of Terrain Allowed", "Zenium Reward"):
            v = rec.get(key)
            if not isinstance(v, str) or as_int(v) is None or as_int(v) < 0:
                report.add(name, label, "\"%s\" must be a whole number as text" % key)
        limit = as_int(rec.get("Number Of Terrain Allowed"))
        if limit is not None:
            if last_limit is not None and limit <= last_limit:
                report.add(name, label, "land limit %d must rise above the previous level's %d" % (limit, last_limit))
            last_limit = limit
            limits.append(limit)
    if full:
        for threshold in (69, 70, 110):
            if not any(x >= threshold for x in limits):
                report.add(name, "table", "the land limit never reaches %d (larger residences unlock there)" % threshold)
        if top < 31:
            report.add(name, "table", "needs levels beyond 30, where the spirit ceiling takes its last form")


def check_landscape(t, full, report):
    name = "LandScape.plist"
    for group in ("Tree", "Decor"):
        if not isinstance(t.get(group), dict):
            report.add(name, group, "missing group \"%s\"" % group)
            return
    for group in ("Tree", "Decor"):
        for k, rec in t[group].items():
            label = "%s %s" % (group, k)
            if as_int(k) is None:
                report.add(name, label, "keys must be item ids in decimal")
                continue
            keys = ["ID", "Name", "Display Name", "Base Building cost", "Cost (zenium)", "Preview Description"]
            if group == "Decor":
                keys.append("Spirit")
            for key in keys:
                if key not in rec:
                    report.add(name, label, "missing key \"%s\"" % key)
            if rec.get("ID") != k:
                report.add(name, label, "\"ID\" must repeat the key")
            for key in ("Base Building cost", "Cost (zenium)"):
                if key in rec and (as_int(rec[key]) is None or as_int(rec[key]) < 0):
                    report.add(name, label, "\"%s\" must be a whole number" % key)
            if group == "Decor" and "Spirit" in rec and (as_int(rec["Spirit"]) or 0) < 1:
                report.add(name, label, "\"Spirit\" must be a whole number of 1 or more")
    decor = t["Decor"]
    count = len(decor)
    for k in decor:
        d = as_int(k)
        if d is not None and d < 200 and d > count:
            report.add(name, "Decor %s" % k, "ordinary decor must lie within 1..%d (the \"Decor\" entry count), "
                       "the catalogue reads no further" % count)
    trees = [as_int(k) for k in t["Tree"] if as_int(k) is not None]
    if not any(x <= 100 for x in trees):
        report.add(name, "Tree", "needs trees with ids up to 100 (the nursery lists only those)")
    if full:
        for first, stop in ((200, 299), (250, 299), (300, 399), (500, 599), (520, 599), (530, 599)):
            if str(first) not in decor:
                report.add(name, "Decor %d" % first, "missing: the catalogue range starting at %d is empty" % first)
        # The starter city plants trees 3, 4, 5 and decor 8; winter art is named for decor 206, 220, 221, 305.
        for group, ids in (("Tree", (3, 4, 5)), ("Decor", (8, 206, 220, 221, 305))):
            for i in ids:
                if str(i) not in t[group]:
                    report.add(name, "%s %d" % (group, i), "missing: the game places or redraws this item by id")
        for k in ("1001", "1002", "1003", "1004", "1005"):
            if not isinstance(t.get(k), dict) or "Display Name" not in t[k] or "Preview Description" not in t[k]:
                report.add(name, k, "path tile entry needs \"Display Name\" and \"Preview Description\"")


# ---------------------------------------------------------------------------------------------------- animals

def check_animals(t, cats, full, report):
    name = "Animals.plist"
    normal, mutant = t.get("Normal"), t.get("Mutant")
    if not isinstance(normal, dict) or not isinstance(mutant, dict):
        report.add(name, "table", "needs dictionaries \"Normal\" and \"Mutant\"")
        return {}
    top = numbered_keys(normal, name, report, "normal animal")
    if full and top != 80:
        report.add(name, "Normal", "normal animals must be ids 1..80, the last is %d" % top)
    numbered_keys(mutant, name, report, "mutant animal", first=81)
    if full:
        for i in range(101, 110):
            if str(i) not in mutant:
                report.add(name, "mutant %d" % i, "missing: the winter delivery hands out mutants 101..109")
    displays = {}
    for group, table in (("normal", normal), ("mutant", mutant)):
        for k, rec in table.items():
            label = "%s animal %s" % (group, k)
            for key in ("ID", "Tier", "Display Name", "Type Name", "Category", "Filename"):
                if key not in rec:
                    report.add(name, label, "missing key \"%s\"" % key)
            if rec.get("ID") != k:
                report.add(name, label, "\"ID\" must repeat the key")
            if as_int(rec.get("Tier")) not in (1, 2, 3, 4, 5):
                report.add(name, label, "\"Tier\" must be 1 to 5 as text")
            dn = str(rec.get("Display Name", "")).upper()
            if dn in displays:
                report.add(name, label, "\"Display Name\" repeats animal %s (names are matched ignoring case)"
                           % displays[dn])
            displays[dn] = k
    for tier in range(1, 6):
        if not any(as_int(r.get("Tier")) == tier for r in normal.values()):
            report.add(name, "Normal", "no normal animal of tier %d (deliveries pick by tier)" % tier)
    normal_names = {str(r.get("Display Name", "")).upper() for r in normal.values()}
    for k, rec in mutant.items():
        p1, p2 = rec.get("Parent 1"), rec.get("Parent 2")
        if (p1 is None) != (p2 is None):
            report.add(name, "mutant animal %s" % k, "names one parent only")
        if p1 is None:
            continue
        for key, p in (("Parent 1", p1), ("Parent 2", p2)):
            if str(p).upper() not in normal_names:
                report.add(name, "mutant animal %s" % k, "\"%s\" %r is no normal animal's display name" % (key, p))
        if str(p1).upper() == str(p2).upper():
            report.add(name, "mutant animal %s" % k, "both parents are the same animal")
        if (as_int(rec.get("Muzenium")) or 0) <= 0:
            report.add(name, "mutant animal %s" % k, "a spliceable mutant needs a \"Muzenium\" price")
    if cats is not None:
        cname = "AnimalsCategory.plist"
        for must in ("Secret", "Special"):
            if must not in cats:
                report.add(cname, must, "missing category \"%s\"" % must)
        for c, ids in cats.items():
            if not isinstance(ids, list) or not ids:
                report.add(cname, c, "must be a non-empty array of animal ids")
                continue
            for i in ids:
                if i not in normal and i not in mutant:
                    report.add(cname, c, "lists %r, which is no animal" % (i,))
        for k, rec in normal.items():
            for c in str(rec.get("Category", "")).split(", "):
                if c not in cats or k not in cats[c]:
                    report.add(name, "normal animal %s" % k, "category %r does not list it in AnimalsCategory.plist" % c)
    return {"normal": normal, "mutant": mutant}


# ---------------------------------------------------------------------------------------------------- missions

def check_missions(t, full, report, job_names, jobs, recipe_of, animals, cats, landscape, buildings, eggs):
    name = "Mission.plist"
    pools = {"unique": 0, "coin": 0, "zenium": 0, "muzenium": 0, "premium": 0}
    for k, rec in t.items():
        mid = as_int(k)
        if mid is None or not isinstance(rec, dict):
            report.add(name, "key %r" % k, "keys must be mission ids in decimal")
            continue
        label = "mission %d" % mid
        for key in ("Type", "Reward", "Mission Name", "Subtitle"):
            if key not in rec:
                report.add(name, label, "missing key \"%s\"" % key)
        reward = rec.get("Reward", "")
        if not isinstance(reward, str):
            reward = ""
        # The game reads the number strictly: digits only, nothing around them.
        kind = reward[:2]
        num = int(reward[2:]) if re.fullmatch(r"\d+", reward[2:]) else None
        if kind not in REWARD_KINDS or num is None:
            report.add(name, label, "reward %r is not a reward code (CC, UU, MU, DE, TR, RE or NJ and a number)"
                       % reward)
        elif num <= 0:
            report.add(name, label, "reward %s needs a positive number" % reward)
        else:
            if kind == "DE" and landscape is not None and str(num) not in landscape.get("Decor", {}):
                report.add(name, label, "reward %s names no decor item" % reward)
            if kind == "TR" and landscape is not None and str(num) not in landscape.get("Tree", {}):
                report.add(name, label, "reward %s names no tree" % reward)
            if kind == "RE" and buildings is not None and (str(num) not in buildings or (num <= 1000 and num != 109)):
                report.add(name, label, "reward %s must name a residence or the beacon 109" % reward)
            if kind == "NJ" and jobs is not None and num not in jobs:
                report.add(name, label, "reward %s names no job" % reward)
        typ = rec.get("Type")
        if typ == "Unique":
            pools["unique"] += 1
        elif typ == "Premium":
            pools["premium"] += 1
        else:
            pools[{"CC": "coin", "UU": "zenium", "MU": "muzenium"}.get(kind, "unique")] += 0
            if kind in ("CC", "UU", "MU"):
                pools[{"CC": "coin", "UU": "zenium", "MU": "muzenium"}[kind]] += 1
            else:
                report.add(name, label, "a mission of type %r with reward %r joins no pool" % (typ, reward))
        for key in ("Buyout", "Buyout(Mu)"):
            if key in rec and (as_int(rec[key]) or 0) <= 0:
                report.add(name, label, "\"%s\" must be a positive whole number" % key)
        for i in range(1, 10):
            cell = rec.get("Req%d" % i)
            if not isinstance(cell, str):
                report.add(name, label, "missing requirement \"Req%d\" (every mission has nine)" % i)
                continue
            check_requirement(name, "%s Req%d" % (label, i), mid, i, cell, report, jobs, recipe_of, animals, cats, eggs)
    if full:
        for mid in UNIQUE_MISSIONS:
            rec = t.get(str(mid))
            if rec is None:
                report.add(name, "mission %d" % mid, "missing: the game gives this id a rule of its own")
            elif rec.get("Type") != "Unique":
                report.add(name, "mission %d" % mid, "must be a \"Unique\" mission")
        for mid in SPECIAL_JOB_MISSIONS:
            rec = t.get(str(mid), {})
            num = as_int(rec.get("Reward", "")[2:])
            if num not in SPECIAL_JOBS:
                report.add(name, "mission %d" % mid, "its reward number must be the special job it unlocks")
        for mid, job in GROUP_MISSIONS.items():
            rec = t.get(str(mid), {})
            if rec.get("Reward") != "NJ%d" % job:
                report.add(name, "mission %d" % mid, "its reward must be NJ%d, the first job it opens" % job)
        for pool, count in pools.items():
            if count == 0:
                report.add(name, "table", "the %s pool has no missions" % pool)
        # Slots 3 to 6 draw from their pools and skip to another mission of the same pool; the two unique
        # slots draw from the unique missions that are not locked away at the start.
        for pool in ("coin", "zenium", "muzenium", "premium"):
            if 0 < pools[pool] < 2:
                report.add(name, "table", "the %s pool holds %d mission; SKIP needs at least two" % (pool, pools[pool]))
        open_unique = [k for k, rec in t.items() if isinstance(rec, dict) and rec.get("Type") == "Unique"
                       and as_int(k) not in LOCKED_MISSIONS]
        if len(open_unique) < 3:
            report.add(name, "table", "the unique pool holds %d missions open at the start; it needs at least three"
                       % len(open_unique))
    if jobs is not None and recipe_of is not None:
        check_missions_completable(t, report, jobs, recipe_of)


def mission_gate(job):
    for first, last, mission in MISSION_GATED_JOBS:
        if first <= job <= last:
            return mission
    return None


def check_missions_completable(t, report, jobs, recipe_of):
    """Every mission can be done: a job cell is met in the mission lab by picking the job's two parents
    among the discovered jobs, so both parents must be discoverable without the mission itself. Jobs come
    from the starters, from splicing (a gated formula only once its mission is done), and special jobs from
    the missions that give them or the shop that sells them. Done missions open more, until nothing moves."""
    name = "Mission.plist"
    missions = {}
    for k, rec in t.items():
        mid = as_int(k)
        if mid is not None and isinstance(rec, dict):
            missions[mid] = rec
    given = {}
    for mid, rec in missions.items():
        reward = rec.get("Reward", "")
        if isinstance(reward, str) and reward[:2] == "NJ" and re.fullmatch(r"\d+", reward[2:]):
            if int(reward[2:]) in SPECIAL_JOBS:
                given.setdefault(int(reward[2:]), set()).add(mid)
    bought = {j for j, rec in jobs.items() if rec.get("Last Name") in ("PREMIUM", "SEASONAL")}

    def known_without(done):
        known = {1, 2} | bought | {j for j, ms in given.items() if ms & done}
        changed = True
        while changed:
            changed = False
            for j, (a, b) in recipe_of.items():
                gate = mission_gate(j)
                if j not in known and a in known and b in known and (gate is None or gate in done):
                    known.add(j)
                    changed = True
        return known

    def job_cells(rec):
        for i in range(1, 10):
            cell = rec.get("Req%d" % i)
            if isinstance(cell, str) and cell[:2] == "J-" and (as_int(cell[2:]) or 0) > 0:
                yield i, as_int(cell[2:])

    done = set()
    changed = True
    while changed:
        changed = False
        known = known_without(done)
        for mid, rec in missions.items():
            if mid in done:
                continue
            if all(j in recipe_of and all(p in known for p in recipe_of[j]) for _, j in job_cells(rec)):
                done.add(mid)
                changed = True
    known = known_without(done)
    for mid in sorted(set(missions) - done):
        for i, j in job_cells(missions[mid]):
            if j not in recipe_of:
                continue
            missing = [p for p in recipe_of[j] if p not in known]
            if missing:
                report.add(name, "mission %d Req%d" % (mid, i),
                           "'J-%d' cannot be met: its formula needs job %s, which cannot be discovered before "
                           "the mission is done" % (j, ", ".join(str(p) for p in missing)))


def check_requirement(name, label, mid, cell_no, cell, report, jobs, recipe_of, animals, cats, eggs):
    kind, value = cell[:2], cell[2:]
    if kind == "J-":
        j = as_int(value)
        if j is None or j < 0:
            report.add(name, label, "%r: a job cell needs a job number (0 for a random job)" % cell)
        elif j and jobs is not None and (j not in jobs or j not in recipe_of):
            report.add(name, label, "%r names no job that can be spliced" % cell)
    elif kind in ("U-", "MU", "M-"):
        if (as_int(value) or 0) <= 0:
            report.add(name, label, "%r needs a positive amount" % cell)
    elif kind == "E-":
        egg = as_int(value)
        if mid != EASTER_MISSION:
            report.add(name, label, "%r: eggs are hidden on the map only for the Easter mission %d"
                       % (cell, EASTER_MISSION))
        elif egg is None or not 1 <= egg <= 9:
            report.add(name, label, "%r: egg numbers run 1 to 9" % cell)
        elif eggs is not None and "%d-%d-%d" % (mid, cell_no, egg) not in eggs:
            report.add(name, label, "%r: no building, credit or job hides egg \"%d-%d-%d\"" % (cell, mid, cell_no, egg))
    elif kind == "A-":
        a = value
        if animals and a not in animals["normal"] and a not in animals["mutant"]:
            report.add(name, label, "%r names no animal" % cell)
    elif kind == "T-":
        if as_int(value) not in (0, 1, 2, 3, 4, 5):
            report.add(name, label, "%r: tiers run 0 (any) to 5" % cell)
    elif kind == "C-":
        if cats is not None and value not in cats:
            report.add(name, label, "%r names no animal category" % cell)
    else:
        report.add(name, label, "%r is not a requirement code (J-, U-, MU, M-, E-, A-, T-, C-)" % cell)


# ---------------------------------------------------------------------------------------------------- rewards

def check_spins(t, report, landscape, buildings):
    name = "CasinoReward.plist"
    for key in ("ArcadeReward", "CasinoReward", "GiftReward1", "GiftReward2"):
        if not isinstance(t.get(key), list) or not t[key]:
            report.add(name, key, "missing or empty prize list")
            return
    for key, types in (("ArcadeReward", ARCADE_TYPES), ("GiftReward1", GIFT_TYPES), ("GiftReward2", GIFT_TYPES)):
        rows = t[key]
        check_chances_summed(name, key, rows, report)
        for i, row in enumerate(rows, start=1):
            label = "%s row %d" % (key, i)
            typ, prize = row.get("Type"), as_int(row.get("Prize"))
            if typ not in types:
                report.add(name, label, "prize type %r is not one of %s" % (typ, ", ".join(types)))
            if prize is None or prize <= 0:
                report.add(name, label, "\"Prize\" must be a positive whole number")
                continue
            if "Description" not in row:
                report.add(name, label, "missing key \"Description\"")
            if typ == "Animal" and not 1 <= prize <= 4:
                report.add(name, label, "an animal prize is 1 to 4 animals")
            if typ == "Decor" and landscape is not None and str(prize) not in landscape.get("Decor", {}):
                report.add(name, label, "decor prize %d is no decor item" % prize)
            if typ == "Tree" and landscape is not None and str(prize) not in landscape.get("Tree", {}):
                report.add(name, label, "tree prize %d is no tree" % prize)
            if typ == "Residence" and buildings is not None and (prize <= 1000 or str(prize) not in buildings):
                report.add(name, label, "residence prize %d is no residence" % prize)
    total = 0.0
    for i, row in enumerate(t["CasinoReward"], start=1):
        parts = str(row.get("Chance", "")).split(":")
        if len(parts) != 2 or as_float(parts[0]) is None or not as_float(parts[1]):
            report.add(name, "CasinoReward row %d" % i, "\"Chance\" must be two numbers joined by \":\"")
            return
        total += as_float(parts[0]) / as_float(parts[1]) * 100
        zenium, coin = as_int(row.get("Zenium")), as_int(row.get("Coin"))
        if zenium is None or coin is None:
            report.add(name, "CasinoReward row %d" % i, "\"Zenium\" and \"Coin\" must be whole numbers")
        elif zenium <= 0 or coin <= 0:
            # The same row pays a coin spin its "Coin" and a VIP spin its "Zenium": either at 0 is a
            # prize of nothing ("0 MILLION COINS!").
            report.add(name, "CasinoReward row %d" % i,
                       "the prize pays nothing: \"Zenium\" and \"Coin\" must both be above 0")
    if abs(total - 100.0) > 1e-6:
        report.add(name, "CasinoReward", "the chances must add up to 100, they add up to %g" % total)


def check_tree(t, report):
    name = "TreeCollectible.plist"
    rows = t.get("Tree")
    if not isinstance(rows, list) or not rows:
        report.add(name, "Tree", "missing or empty reward list")
    else:
        check_chances_cumulative(name, "Tree", rows, report)
        for i, row in enumerate(rows, start=1):
            if as_int(row.get("Coin")) is None or as_int(row.get("Zenium")) is None:
                report.add(name, "Tree row %d" % i, "\"Coin\" and \"Zenium\" must be whole numbers")
    for key in ("TreeRollChance", "TotalZeniumLimit", "TreeMinTime", "TreeMaxTime"):
        if as_int(t.get(key)) is None:
            report.add(name, key, "must be a whole number")
    if not 0 <= (as_int(t.get("TreeRollChance")) or 0) <= 100:
        report.add(name, "TreeRollChance", "must be a percentage, 0 to 100")
    if (as_int(t.get("TreeMaxTime")) or 0) < (as_int(t.get("TreeMinTime")) or 0):
        report.add(name, "TreeMaxTime", "must not be below \"TreeMinTime\"")
    if as_float(t.get("TreeRewardLifetime")) is None:
        report.add(name, "TreeRewardLifetime", "must be a number of minutes")


def check_hearts(t, report):
    name = "HeartCollectible.plist"
    rows = t.get("Heart")
    if not isinstance(rows, list) or not rows:
        report.add(name, "Heart", "missing or empty delivery list")
    else:
        check_chances_cumulative(name, "Heart", rows, report)
        for i, row in enumerate(rows, start=1):
            if row.get("Reward Type") not in HEART_TYPES:
                report.add(name, "Heart row %d" % i, "\"Reward Type\" %r is not one of %s"
                           % (row.get("Reward Type"), ", ".join(HEART_TYPES)))
    tiers = t.get("AnimalTier")
    if not isinstance(tiers, list) or len(tiers) != 5:
        report.add(name, "AnimalTier", "needs five cumulative chances, one per tier")
    else:
        check_chances_cumulative(name, "AnimalTier", tiers, report)
    scale = t.get("HeartScale")
    if not isinstance(scale, dict):
        report.add(name, "HeartScale", "missing")
    else:
        for i in range(1, MAX_HEART + 1):
            if as_float((scale.get(str(i)) or {}).get("Scale")) is None:
                report.add(name, "HeartScale %d" % i, "needs a \"Scale\" for every heart of a full set")
    if as_float(t.get("InitialScale")) is None:
        report.add(name, "InitialScale", "must be a number")
    if not isinstance(t.get("ReleaseText"), list) or not t["ReleaseText"]:
        report.add(name, "ReleaseText", "needs at least one text")


# ---------------------------------------------------------------------------------------------------- small tables

# What each achievement counts up to, as the game's achievement rules hold it; the
# animal tiers (10-13, 44) and achievement 59 take theirs from other tables.
ACHIEVEMENT_TARGETS = {}
for _ids, _target in (((1, 2, 3, 4, 5, 6, 7, 31, 41, 42, 43, 51, 57, 58, 68, 77), 20), ((8,), 150),
                      ((14, 16, 18, 49, 55, 61, 65, 70), 5), ((15, 21), 30),
                      ((17, 19, 29, 38, 56, 66, 69, 71, 74), 50), ((27, 63, 64, 73), 10), ((40,), 7),
                      ((48,), 14), ((50,), 100), ((52, 76), 500), ((62,), 60)):
    for _id in _ids:
        ACHIEVEMENT_TARGETS[_id] = _target
ACHIEVEMENTS_WITH_OWN_TARGET = (10, 11, 12, 13, 44, 59)
# Texts that give their target in words rather than figures.
TARGET_WORDS = {60: ("minute",)}


def check_achievement_text(name, key, rec, report):
    """The card's text must promise what the achievement counts: its target where it is
    more than one, and no larger count where one action is enough."""
    ident = as_int(key)
    text = rec.get("UnlockedDescription")
    if ident is None or not isinstance(text, str) or ident in ACHIEVEMENTS_WITH_OWN_TARGET:
        return
    numbers = [int(n) for n in re.findall(r"\d+", text)]
    target = ACHIEVEMENT_TARGETS.get(ident, 1)
    if target > 1:
        words = TARGET_WORDS.get(target, ())
        if target not in numbers and not any(w in text.lower() for w in words):
            report.add(name, "achievement %s" % key, "the text must give its target %d: \"%s\"" % (target, text))
    elif [n for n in numbers if n > 1]:
        report.add(name, "achievement %s" % key, "one action completes it, the text asks for more: \"%s\"" % text)


def check_small(tables, full, report):
    t = tables.get("Achievement.plist")
    if t is not None:
        name = "Achievement.plist"
        if not isinstance(t.get("Locked Image"), str):
            report.add(name, "Locked Image", "missing")
        top = numbered_keys(t, name, report, "achievement", extra=("Locked Image",))
        if full and top != 77:
            report.add(name, "table", "achievements must be 1..77, the last is %d" % top)
        for k, rec in t.items():
            if k == "Locked Image" or not isinstance(rec, dict):
                continue
            for key in ("Name", "Image", "UnlockedDescription", "Zenium"):
                if key not in rec:
                    report.add(name, "achievement %s" % k, "missing key \"%s\"" % key)
            if not isinstance(rec.get("Zenium"), str) or (as_int(rec.get("Zenium")) or 0) < 0:
                report.add(name, "achievement %s" % k, "\"Zenium\" must be a whole number as text")
            check_achievement_text(name, k, rec, report)
    t = tables.get("FirstName.plist")
    if t is not None:
        top = numbered_keys(t, "FirstName.plist", report, "name record")
        if top != 75:
            report.add("FirstName.plist", "table", "the game picks records 1..75, the last is %d" % top)
        for k, rec in t.items():
            for key in ("MALE", "FEMALE"):
                if not isinstance(rec, dict) or not rec.get(key):
                    report.add("FirstName.plist", "record %s" % k, "missing \"%s\" name" % key)
    t = tables.get("Credits.plist")
    if t is not None:
        numbered_keys(t, "Credits.plist", report, "credit")
        for k, rec in t.items():
            for key in ("Image", "Affiliation", "Title", "Name"):
                if key not in rec:
                    report.add("Credits.plist", "credit %s" % k, "missing key \"%s\"" % key)
            if "Event" in rec:
                check_event("Credits.plist", "credit %s" % k, rec["Event"], report)
    t = tables.get("Hints.plist")
    if t is not None:
        top = numbered_keys(t, "Hints.plist", report, "page", first=0)
        last = None
        for i in range(0, top + 1):
            rec = t.get(str(i), {})
            for key in ("Land Use Trigger", "Title", "Header", "Image", "Body", "Footer Image", "Footer Text"):
                if key not in rec:
                    report.add("Hints.plist", "page %d" % i, "missing key \"%s\"" % key)
            trig = as_int(rec.get("Land Use Trigger"))
            if trig is not None and last is not None and trig < last:
                report.add("Hints.plist", "page %d" % i, "triggers must ascend (%d after %d)" % (trig, last))
            last = trig if trig is not None else last
    t = tables.get("NewsFeed.plist")
    if t is not None:
        news = t.get("Newsfeed")
        if not isinstance(news, list) or not news:
            report.add("NewsFeed.plist", "Newsfeed", "needs an array of templates")
        else:
            for i, s in enumerate(news, start=1):
                if not isinstance(s, str):
                    report.add("NewsFeed.plist", "template %d" % i, "must be text")
                elif s != s.upper():
                    report.add("NewsFeed.plist", "template %d" % i, "templates are upper case like their placeholders")
                else:
                    # A mark of another length would show as it stands.
                    for run in re.findall(r"X{3,}|Y{3,}|Z{3,}", s):
                        if len(run) != 4:
                            report.add("NewsFeed.plist", "template %d" % i,
                                       "\"%s\" is no placeholder (XXXX, YYYY or ZZZZ)" % run)
    t = tables.get("AppInfo.plist")
    if t is not None:
        for key in ("version", "buildNumber", "isTavoroBuild"):
            if not isinstance(t.get(key), str):
                report.add("AppInfo.plist", key, "missing text value")
        # Cities saved by a version below 1.52 (read as a number) get one-off repairs on every load.
        match = re.match(r"\d+(\.\d*)?", t.get("version", "") if isinstance(t.get("version"), str) else "")
        if not match or float(match.group(0)) < 1.52:
            report.add("AppInfo.plist", "version", "read as a number it must be 1.52 or above, else every load "
                       "of a new city runs the old-version repairs")


def validate(tables, full):
    report = Report()
    if full:
        for name in TABLES:
            if name not in tables:
                report.add(name, "table", "missing")
    buildings = tables.get("Building.plist")
    jobs = by_name = recipe_of = None
    if "Jobs.plist" in tables:
        jobs, by_name, recipe_of = check_jobs(tables["Jobs.plist"], full, report, buildings)
    if "TerrainUpgrade.plist" in tables:
        check_terrain(tables["TerrainUpgrade.plist"], full, report)
    landscape = tables.get("LandScape.plist")
    if landscape is not None:
        check_landscape(landscape, full, report)
    cats = tables.get("AnimalsCategory.plist")
    animals = None
    if "Animals.plist" in tables:
        animals = check_animals(tables["Animals.plist"], cats, full, report)
    missions = tables.get("Mission.plist")
    if buildings is not None:
        check_buildings(buildings, full, report, by_name, jobs, missions)
    if missions is not None:
        eggs = None
        if full:
            eggs = set()
            for t in (buildings or {}), tables.get("Credits.plist", {}), (jobs or {}):
                for rec in t.values():
                    if isinstance(rec, dict) and "Event" in rec:
                        eggs.add(rec["Event"])
        check_missions(missions, full, report, by_name, jobs, recipe_of, animals, cats, landscape, buildings, eggs)
    if "CasinoReward.plist" in tables:
        check_spins(tables["CasinoReward.plist"], report, landscape, buildings)
    if "TreeCollectible.plist" in tables:
        check_tree(tables["TreeCollectible.plist"], report)
    if "HeartCollectible.plist" in tables:
        check_hearts(tables["HeartCollectible.plist"], report)
    check_small(tables, full, report)
    for rec in (jobs or {}).values():
        rec.pop("_label", None)
    return report.problems


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--dir", type=pathlib.Path, required=True, help="folder holding the .plist tables")
    ap.add_argument("--full", action="store_true", help="require every table and check the ids the game names")
    ap.add_argument("--expect", help="succeed only when validation fails with a message matching this pattern")
    args = ap.parse_args()
    tables = {}
    for name in TABLES:
        path = args.dir / name
        if path.exists():
            try:
                with open(path, "rb") as f:
                    tables[name] = plistlib.load(f)
            except Exception as e:  # a table the reader cannot parse is a problem to report, not a crash
                print("%s: file: cannot be read as a property list (%s)" % (name, e))
                return 1
    problems = validate(tables, args.full)
    for p in problems:
        print(p)
    if args.expect:
        hit = [p for p in problems if re.search(args.expect, p)]
        if not hit:
            print("expected a problem matching %r, found %s" % (args.expect, "none" if not problems else "others"))
            return 1
        return 0
    if not problems:
        print("%d tables checked, no problems" % len(tables))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
