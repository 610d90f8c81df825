#!/usr/bin/env python3
"""Writes the game's data tables (XML property lists) from the readable sources.

Sources live in Resources/data/*.json; the generated tables go to Resources/*.plist and are committed.
Everything is deterministic: the same sources always give byte-identical tables.

    tools/gen_tables.py            rewrite the tables
    tools/gen_tables.py --check    exit 1 when a committed table differs from what the sources give
"""
import argparse
import json
import math
import pathlib
import plistlib
import random
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "Resources" / "data"
OUT = ROOT / "Resources"

# Category names of jobs, in index order; the game maps a name to its index.
JOB_GROUPS = ["Academic", "Administration", "Business", "Creative 1", "Creative 2", "Explorers", "Hospitality",
              "Law", "Maintenance", "Media", "Medical", "Music", "Performers", "Production", "Research", "Sports",
              "Technical", "Transport", "Curious", "Special", "Evil", "Enchanted", "Creative 3"]

# Jobs the game hands out instead of splicing, in the order of their portraits 1001, 1002, ...
SPECIAL_JOBS = list(range(151, 156)) + list(range(161, 171)) + [288, 312, 324, 349, 366, 367, 368, 381, 382]

# Number ranges the game reserves (inclusive), with the source list that fills each.
GATED_RANGES = [
    ("secret_227_240", 227, 240),
    ("mission51_242_246", 242, 246),
    ("mission52_247_256", 247, 256),
    ("supersecret_257_259", 257, 259),
    ("mission53_260_264", 260, 264),
    ("mission57_274_286", 274, 286),
]
# Jobs kept off the regular gallery pages (the secret pages show them instead).
SECRET_GALLERY = set(range(227, 241)) | set(range(257, 265))

# Footprint codes fixed by the game for these ids; every other id takes one cell.
FOOTPRINTS = {
    "4": [1, 14, 27, 31, 47, 60, 62, 67, 70, 75, 77, 84, 86, 91, 92, 93, 94, 98, 102, 103, 105, 109, 110, 114, 115,
          119, 121, 122, 125, 126, 127],
    "3b": [69, 79, 123, 133, 134, 1103],
    "3a": [36, 83, 87, 1003],
    "2b": [59],
    "2a": [17, 28, 33, 34, 39, 41, 45, 64, 80, 1002, 1005, 1102],
}
NO_LAND = set(range(137, 146)) | set(range(151, 160)) | {96, 109}

# Mission 8's eggs hidden on buildings, credits and jobs: "mission-cell-egg".
BUILDING_EGGS = {60: "8-1-1", 67: "8-2-2", 1001: "8-3-3"}
JOB_EGGS = {1: "8-7-7", 2: "8-8-8", 3: "8-9-9"}

# Groups without workplaces of their own borrow those of another group.
WORKPLACE_GROUP_FALLBACK = {"Special": "Curious"}
# The first page of these buildings shows three worker rows above the page
# that leads to their screen (clone gallery, special genes, achievements,
# most wanted, secret jobs, mission control).
SHORTCUT_PAGE_WORKPLACES = {17, 31, 50, 56, 77, 95}
SHORTCUT_PAGE_SLOTS = 3
# So do the heart pages (the pet shelter, the heart research, the four heart
# events and the daily hearts); the jobs they employ stay as they were.
HEART_PAGE_WORKPLACES = {2, 23, 54, 92, 94, 96, 97}
# And the arcade's and the casino's spin pages.
SPIN_PAGE_WORKPLACES = {4, 79}
# And the boost and offer pages (workaholic, production, land for Zenium,
# the mine, the observatory, the daily formula, the harvest, the event
# timer), whose content stands below three rows.
BOOST_PAGE_WORKPLACES = {22, 27, 37, 40, 45, 74, 91, 107}
# And the altar's page, whose subject box and MUTATE stand where more rows
# would. Its jobs beyond them go to a workplace without a page of its own.
ALTAR_PAGE_WORKPLACES = {75}
SPECIAL_PAGE_WORKPLACES = {2, 4, 8, 11, 13, 16, 17, 22, 23, 27, 28, 30, 31, 32, 34, 35, 36, 37, 38, 40, 41, 42, 44,
                           45, 47, 50, 51, 54, 56, 57, 60, 67, 68, 72, 74, 75, 76, 77, 79, 80, 85, 90, 91, 92, 93,
                           94, 95, 96, 97, 99}
# And the pages that tell, switch or show a panel (the hotel's, the Clock Tower's,
# the Beach House's and the others), whose headline and text stand where a
# fourth row would (the trading post's too). Their jobs beyond three go to
# another workplace of their group with room: three rows on a page, six
# elsewhere; a group with none keeps its job there, with its row.
NOTICE_PAGE_WORKPLACES = {11, 28, 30, 34, 36, 41, 47, 76, 80, 93, 102, 103, 114, 115, 123, 125}


def load(name):
    with open(DATA / name, encoding="utf-8") as f:
        return json.load(f)


def footprint(bid):
    for code, ids in FOOTPRINTS.items():
        if bid in ids:
            return code
    return "1"


def picture_name(display):
    """Art file name of a building: its display name without punctuation."""
    return re.sub(r"\s+", " ", re.sub(r"[^A-Za-z0-9 ]", "", display)).strip()


def tidy(value):
    """Round a price to two significant figures so the shop shows friendly numbers."""
    if value < 100:
        return int(value)
    mag = 10 ** (len(str(int(value))) - 2)
    return int(round(value / mag) * mag)


def fmt_minutes(m):
    text = ("%.2f" % m).rstrip("0").rstrip(".")
    return text if text else "0"


# ---------------------------------------------------------------------------------------------------- jobs

def build_jobs(src, buildings, workplace_names, first_names):
    total = src["total_jobs"]
    rng = random.Random(4127)
    kinds = {}          # job number -> "starter" | "tutorial" | "plain" | "special" | gated key
    for n in range(1, total + 1):
        kinds[n] = "plain"
    kinds[1] = kinds[2] = "starter"
    kinds[3] = "tutorial"
    for n in SPECIAL_JOBS:
        kinds[n] = "special"
    for key, lo, hi in GATED_RANGES:
        for n in range(lo, hi + 1):
            kinds[n] = key

    names = {}
    groups = {}
    quotes = {}
    workplace = {}
    neutral = {}

    for i, s in enumerate(src["starters"], start=1):
        names[i], groups[i], quotes[i] = s["name"], s["group"], s["quote"]
        workplace[i] = s["workplace"]
        neutral[i] = bool(s.get("neutral_female"))
    tut = src["tutorial"]
    names[3], groups[3], quotes[3], workplace[3] = tut["name"], tut["group"], tut["quote"], tut["workplace"]

    for key, lo, hi in GATED_RANGES:
        g = src["gated_groups"][key]
        if len(g["names"]) != hi - lo + 1:
            raise SystemExit("jobs.json: %s needs %d names, has %d" % (key, hi - lo + 1, len(g["names"])))
        for n, name in zip(range(lo, hi + 1), g["names"]):
            names[n], groups[n] = name, g["group"]

    specials = src["specials"]
    for n in SPECIAL_JOBS:
        s = specials[str(n)]
        names[n], groups[n], quotes[n] = s["name"], "Special", s["quote"]

    # Plain jobs: pinned ones first, then every group in turn (a fresh shuffle each round).
    pools = {g: list(v) for g, v in src["plain_groups"].items()}
    pins = {int(k): v for k, v in src["pins"].items()}
    for n, pin in pins.items():
        names[n], groups[n] = pools[pin["group"]].pop(0), pin["group"]
        workplace[n] = pin["workplace"]
    order = []
    plain_numbers = [n for n in range(1, total + 1) if kinds[n] == "plain" and n not in pins]
    left = {g: len(v) for g, v in pools.items()}
    while len(order) < len(plain_numbers):
        round_groups = [g for g in pools if left[g]]
        if not round_groups:
            raise SystemExit("jobs.json: not enough plain job names for %d jobs" % len(plain_numbers))
        rng.shuffle(round_groups)
        for g in round_groups:
            left[g] -= 1
        order.extend(round_groups)
    for n, g in zip(plain_numbers, order):
        names[n], groups[n] = pools[g].pop(0), g

    seen = {}
    for n, name in names.items():
        low = name.lower()
        if low in seen:
            raise SystemExit("jobs.json: job name %r used twice" % name)
        if "," in name:
            raise SystemExit("jobs.json: job name %r contains a comma" % name)
        seen[low] = n

    # Recipes: parents are jobs found before this one, so discovery follows the numbering.
    parents = {1: ("", ""), 2: ("", ""), 3: (tut["parents"][0], tut["parents"][1])}
    used_pairs = {frozenset((1, 2))}
    affinity = src["affinity"]
    spliceable = [1, 2, 3]
    gated_found = {}
    for n in range(4, total + 1):
        kind = kinds[n]
        if kind == "special":
            parents[n] = ("", "")
            continue
        pool = list(spliceable)
        if kind not in ("plain",):
            pool += gated_found.get(kind, [])
        if n in pins and "parents" in pins[n]:
            a, b = (seen[x.lower()] for x in pins[n]["parents"])
            if frozenset((a, b)) in used_pairs:
                raise SystemExit("jobs.json: pinned recipe of job %d repeats another" % n)
            used_pairs.add(frozenset((a, b)))
            parents[n] = tuple(pins[n]["parents"])
            spliceable.append(n)
            continue
        local = random.Random(n * 7919 + 13)
        recent = pool[-36:]
        same_group = [p for p in pool if groups[p] == groups[n]]
        related = [p for p in pool if groups[p] in affinity.get(groups[n], ())]
        pair = None
        for attempt in range(400):
            if same_group and attempt < 200 and local.random() < 0.7:
                a = local.choice(same_group[-12:])
            else:
                a = local.choice(recent)
            if related and attempt < 250 and local.random() < 0.6:
                b = local.choice(related[-24:])
            else:
                b = local.choice(recent if attempt < 300 else pool)
            if a == b and local.random() < 0.85 and len(pool) > 3:
                continue
            key = frozenset((a, b))
            if key in used_pairs:
                continue
            pair = (a, b)
            break
        if pair is None:
            raise SystemExit("gen_tables: no free recipe for job %d" % n)
        used_pairs.add(frozenset(pair))
        a, b = sorted(pair, key=lambda p: (groups[p] != groups[n], p))
        parents[n] = (names[a], names[b])
        if kind == "plain":
            spliceable.append(n)
        else:
            gated_found.setdefault(kind, []).append(n)

    # Free workplaces: each job goes to the least busy building that employs its group.
    by_group = {}
    for b in buildings:
        by_group.setdefault(b["group"], []).append(b["id"])
    load_count = {b["id"]: 0 for b in buildings}
    for n in workplace.values():
        load_count[n] += 1
    for n in range(1, total + 1):
        if n in workplace:
            continue
        g = WORKPLACE_GROUP_FALLBACK.get(groups[n], groups[n])
        candidates = [b for b in by_group.get(g, []) if b not in (60, 67)
                      and not (b in SHORTCUT_PAGE_WORKPLACES and load_count[b] >= SHORTCUT_PAGE_SLOTS)]
        if not candidates:
            raise SystemExit("buildings.json: no workplace employs group %s (job %d)" % (g, n))
        best = min(candidates, key=lambda b: (load_count[b], candidates.index(b)))
        if load_count[best] >= 6:
            raise SystemExit("buildings.json: group %s needs more workplaces (job %d)" % (g, n))
        workplace[n] = best
        load_count[best] += 1
    # A heart page shows three worker rows: the jobs beyond them go to the
    # least busy other workplace of their group, and no other job moves.
    # The spin pages' after the heart pages', so that theirs stay where they went.
    def has_page(o):
        # A workplace whose first page shows more than its worker rows.
        return o in SPECIAL_PAGE_WORKPLACES or o in NOTICE_PAGE_WORKPLACES or o in BOOST_PAGE_WORKPLACES

    for b in (sorted(HEART_PAGE_WORKPLACES) + sorted(SPIN_PAGE_WORKPLACES) + sorted(BOOST_PAGE_WORKPLACES)
              + sorted(ALTAR_PAGE_WORKPLACES) + sorted(NOTICE_PAGE_WORKPLACES)):
        mine = sorted(n for n, w in workplace.items() if w == b)
        for n in mine[SHORTCUT_PAGE_SLOTS:]:
            g = WORKPLACE_GROUP_FALLBACK.get(groups[n], groups[n])
            others = [o for o in by_group.get(g, []) if o not in (60, 67) and o not in HEART_PAGE_WORKPLACES
                      and o not in SPIN_PAGE_WORKPLACES and o not in SHORTCUT_PAGE_WORKPLACES
                      and o not in BOOST_PAGE_WORKPLACES
                      and not (b in ALTAR_PAGE_WORKPLACES and o in SPECIAL_PAGE_WORKPLACES)
                      and not (b in NOTICE_PAGE_WORKPLACES and has_page(o) and load_count[o] >= SHORTCUT_PAGE_SLOTS)
                      and load_count[o] < 6]
            if not others and b in NOTICE_PAGE_WORKPLACES:
                continue
            if not others:
                raise SystemExit("buildings.json: no other workplace of group %s takes job %d" % (g, n))
            best = min(others, key=lambda o: (load_count[o], others.index(o)))
            workplace[n] = best
            load_count[b] -= 1
            load_count[best] += 1

    surnames = src["surnames"]
    quote_lists = src["quotes"]
    rolls = ["80,15,5", "70,20,10", "60,30,10", "55,30,15", "50,35,15"]
    table = {}
    position = 0
    for n in range(1, total + 1):
        kind = kinds[n]
        g = groups[n]
        rec = {"Job Type": names[n], "Parent 1": parents[n][0], "Parent 2": parents[n][1], "Group": g}
        if kind == "special":
            picture = 1001 + SPECIAL_JOBS.index(n)
            rec["0"] = str(picture)
        elif n in SECRET_GALLERY:
            rec["0"] = "0"
        else:
            if n != 265:
                position += 1
            shown = position
            if 242 <= n <= 256:
                shown += 14
            elif n >= 266:
                shown += 23
            rec["0"] = str(shown)
        if kind in ("special", "starter"):
            minutes = 0
        elif kind == "tutorial":
            minutes = 0.25
        else:
            minutes = 0.5 + n * 0.55 + (30 if kind != "plain" else 0)
        rec["Splice Time"] = fmt_minutes(round(minutes, 1) if minutes >= 1 else minutes)
        rec["Workplace 1 (Free Unlock)"] = workplace_names[workplace[n]]
        rec["Neutral Female?"] = "1" if neutral.get(n) or (n > 3 and n % 7 == 3) else "0"
        if n not in quotes:
            qs = quote_lists[g]
            quotes[n] = qs[(n * 5) % len(qs)].replace("{job}", names[n].upper())
        rec["Quote on Discovery"] = quotes[n]
        male, female = first_names[(n * 13) % len(first_names)]
        surname = surnames[(n * 17) % len(surnames)]
        last = specials[str(n)]["last"] if kind == "special" else surname
        priority_last = surname if last in ("PREMIUM", "SEASONAL") else last
        rec["MALE PRIORITY FIRST NAME"] = male
        rec["MALE PRIORITY LAST NAME"] = priority_last
        rec["FEMALE PRIORITY FIRST NAME"] = female
        rec["FEMALE PRIORITY LAST NAME"] = priority_last
        rec["Last Name"] = last
        rec["Level Roll Chance"] = rolls[min(len(rolls) - 1, n // 80)]
        if kind == "special" and "price" in specials[str(n)]:
            rec["Base Production Rate"] = str(specials[str(n)]["price"])
        else:
            rec["Base Production Rate"] = str(1 + n // 60)
        if n in JOB_EGGS:
            rec["Event"] = JOB_EGGS[n]
        table[str(n)] = rec
    return table, workplace, names


# ---------------------------------------------------------------------------------------------------- buildings

def build_buildings(src, jobs_src, first_names):
    rows = [{"id": r[0], "display": r[1], "category": r[2], "group": r[3], "motto": r[4]}
            for r in src["workplaces"]]
    names = {r["id"]: picture_name(r["display"]) for r in rows}
    names[67] = "Town Hall"
    if len(set(names.values())) != len(names):
        raise SystemExit("buildings.json: two workplaces share a picture name")
    jobs, workplace, job_names = build_jobs(jobs_src, rows, names, first_names)

    employs = {}
    first_job = {}
    for n in sorted(workplace):
        b = workplace[n]
        employs.setdefault(b, []).append(job_names[n])
        first_job.setdefault(b, n)

    overrides = src["overrides"]
    descriptions = src["descriptions"]
    news_forms = ["THE NEW %s OPENS ITS DOORS!", "%s IS NOW OPEN FOR BUSINESS.", "CROWDS GATHER AS %s OPENS.",
                  "RIBBON CUT AT %s. THE MAYOR BEAMS.", "", "CITIZENS QUEUE AROUND THE BLOCK FOR %s."]
    table = {}
    for r in rows:
        bid = r["id"]
        code = footprint(bid)
        cells = int(code[0])
        jobs_here = employs.get(bid, [])
        slots = {60: 1, 67: 1}.get(bid, min(6, max(len(jobs_here), {1: 3, 2: 4, 3: 5, 4: 6}[cells])))
        if (bid in SHORTCUT_PAGE_WORKPLACES or bid in HEART_PAGE_WORKPLACES or bid in SPIN_PAGE_WORKPLACES
                or bid in BOOST_PAGE_WORKPLACES or bid in ALTAR_PAGE_WORKPLACES):
            slots = min(slots, SHORTCUT_PAGE_SLOTS)
        if bid in NOTICE_PAGE_WORKPLACES:
            slots = min(slots, max(SHORTCUT_PAGE_SLOTS, len(jobs_here)))
        order = first_job.get(bid, 300)
        rec = {
            "No": str(bid),
            "Name": names[bid],
            "Display Name": r["display"],
            "Category": r["category"],
            "Motto": r["motto"],
            "Maximum Occupancy": str(slots),
            "Base Buidling Cost (coins)": str(tidy(800 + 90 * order ** 1.55 * (1 + 0.25 * (cells - 1)))),
            "Base Bulding Cost (zenium)": "0",
            "Base Construction Time (min)": fmt_minutes(round(3 + order * 0.9 * (1 + 0.2 * (cells - 1)))),
            "Base Working Time (min)": str({1: 2, 2: 3, 3: 4, 4: 5}[cells]),
            "Native Production Multiplier": str(1 + order // 45),
            "Use Terrain Tile?": "NO" if bid in NO_LAND else "YES",
        }
        if jobs_here:
            for i in range(slots):
                rec["Slot %d" % (i + 1)] = jobs_here[i % len(jobs_here)]
        listed = ", ".join(j.upper() for j in jobs_here[:-1])
        staff = (listed + " AND " + jobs_here[-1].upper()) if len(jobs_here) > 1 else \
            (jobs_here[0].upper() if jobs_here else "THE MAYOR'S FRIENDS")
        text = descriptions.get(str(bid))
        rec["MORE Description"] = (text + " " if text else "") + "Workplace of the %s." % staff.title().replace(" And ", " and ")
        rec["Building Description in Build Menu"] = text or ("%s employs %s." % (r["display"], staff.title().replace(" And ", " and ")))
        forms = src.get("news_forms", {}).get(r["category"]) or news_forms
        form = forms[bid % len(forms)]
        rec["Newsfeed contribution once it's built"] = (form % r["display"].upper()) if form else ""
        if bid in BUILDING_EGGS:
            rec["Event"] = BUILDING_EGGS[bid]
        rec.update(overrides.get(str(bid), {}))
        table[str(bid)] = rec

    residence_costs = {1001: 5000, 1002: 15000, 1003: 40000, 1004: 120000, 1005: 300000, 1006: 1000000}
    residence_times = {1001: 1, 1002: 10, 1003: 30, 1004: 60, 1005: 120, 1006: 240}
    for bid, display, residents, motto in src["residences"]:
        cells = int(footprint(bid)[0])
        rec = {
            "No": str(bid),
            "Name": picture_name(display),
            "Display Name": display,
            "Category": "Residential",
            "Motto": motto,
            "Maximum Occupancy": str(residents),
            "Base Buidling Cost (coins)": str(residence_costs.get(bid, tidy(20000 * residents * cells))),
            "Base Bulding Cost (zenium)": "10" if bid == 1006 else "0",
            "Base Construction Time (min)": fmt_minutes(residence_times.get(bid, 5)),
            "Base Working Time (min)": "0",
            "Native Production Multiplier": "0",
            "Use Terrain Tile?": "NO" if bid > 1100 else "YES",
            "MORE Description": "A home for %d clones. %s" % (residents, motto),
            "Building Description in Build Menu": "Houses %d clones." % residents,
            "Newsfeed contribution once it's built": "NEW HOMES READY AT %s!" % display.upper(),
        }
        if bid in BUILDING_EGGS:
            rec["Event"] = BUILDING_EGGS[bid]
        rec.update(overrides.get(str(bid), {}))
        table[str(bid)] = rec
    return table, jobs


# ---------------------------------------------------------------------------------------------------- landscape

def build_landscape(src):
    trees = {}
    for tid, display, coins, zenium, text in src["trees"]:
        trees[str(tid)] = {"ID": str(tid), "Name": "Tree%d_summer" % tid, "Display Name": display,
                           "Base Building cost": str(coins), "Cost (zenium)": str(zenium),
                           "Preview Description": text, "More Description": text}
    decor = {}

    def add(did, display, spirit, coins, zenium, text):
        decor[str(did)] = {"ID": str(did), "Name": display.replace(" ", ""), "Display Name": display,
                           "Spirit": str(spirit), "Base Building cost": str(coins), "Cost (zenium)": str(zenium),
                           "Preview Description": text, "More Description": text}

    for row in src["decor"]:
        add(*row)
    for key, text in (("shore_flat", "A straight stretch of shoreline."), ("shore_tapered", "A gentle shoreline corner."),
                      ("offshore", "Sits out on the open water."), ("snow_decor", "Winter fun for the whole city."),
                      ("snow_flat", "A straight edge of frozen shore."), ("snow_tapered", "A frosty shoreline corner.")):
        r = src[key]
        for i, name in enumerate(r["names"]):
            add(r["first"] + i, name, r["spirit"], r["coins"], 0, text)
    for row in src["rewards"]:
        add(*row)
    table = {"Tree": trees, "Decor": decor}
    for key, (display, text) in src["paths"].items():
        table[key] = {"ID": key, "Display Name": display, "Preview Description": text}
    return table


# ---------------------------------------------------------------------------------------------------- missions

def build_missions(src, jobs, animals_normal, categories):
    spliceable = [int(k) for k, r in jobs.items() if r["Parent 1"] and int(k) < 227]
    tiers = {}
    for aid, rec in animals_normal.items():
        tiers.setdefault(int(rec["Tier"]), []).append(int(aid))
    animal_categories = sorted(c for c in categories if c not in ("Secret", "Special"))

    def cells(mid, difficulty, premium=False, muzenium=False):
        """Nine distinct cells: jobs, then currency, then animals, harder with the difficulty."""
        rng = random.Random(mid * 104729 + 7)
        limit = min(len(spliceable), 25 + difficulty * 22)
        # Harder missions ask for jobs found later in the game.
        jobs_pool = spliceable[max(2, limit // 3 if difficulty >= 4 else 2):limit]
        currency = []
        if premium:
            currency.append("U-%d" % (25 * (1 + difficulty // 3)))
        elif muzenium:
            currency.append("MU%d" % (1 + difficulty // 3))
        else:
            currency.append("U-%d" % (2 + difficulty * 2))
        if difficulty >= 5:
            # Coin cells ask for whole millions, so they wait for a grown city.
            currency.append("M-%d" % [40, 30, 20, 15, 10, 8, 6, 5, 4, 3][difficulty - 1])
        animals = []
        top_tier = min(5, 1 + difficulty // 2)
        wanted = 0 if difficulty <= 2 else min(3, difficulty // 2)
        while len(animals) < wanted:
            pick = rng.random()
            if pick < 0.4:
                cell = "A-%d" % rng.choice(sorted(tiers[rng.randint(1, top_tier)]))
            elif pick < 0.7:
                cell = "T-%d" % rng.randint(0, top_tier)
            else:
                cell = "C-%s" % rng.choice(animal_categories)
            if cell not in animals:
                animals.append(cell)
        random_job = ["J-0"] if difficulty >= 3 else []
        n_jobs = 9 - len(currency) - len(animals) - len(random_job)
        picked = ["J-%d" % j for j in sorted(rng.sample(jobs_pool, n_jobs))]
        return picked + random_job + currency + animals

    table = {}

    def put(mid, kind, reward, name, subtitle, req, buyout=None, buyout_mu=None):
        rec = {"Type": kind, "Reward": reward, "Mission Name": name, "Subtitle": subtitle}
        for i, r in enumerate(req, start=1):
            rec["Req%d" % i] = r
        if buyout is not None:
            rec["Buyout"] = str(buyout)
        if buyout_mu is not None:
            rec["Buyout(Mu)"] = str(buyout_mu)
        table[mid] = rec

    for key, m in src["unique"].items():
        mid = int(key)
        req = m.get("req") or cells(mid, m["difficulty"])
        put(mid, "Unique", m["reward"], m["name"], m["subtitle"], req)
    subs = src["pool_subtitles"]

    def id_list(spec):
        ids = spec["ids"]
        return list(range(ids[0], ids[1] + 1)) if len(ids) == 2 and ids[1] - ids[0] > 1 else ids

    for i, mid in enumerate(id_list(src["coin_pool"])):
        d = 1 + i % 10
        put(mid, "Normal", "CC%d" % src["coin_pool"]["divisors"][d - 1], src["coin_pool"]["names"][i],
            subs[mid % len(subs)], cells(mid, d))
    for i, mid in enumerate(id_list(src["zenium_pool"])):
        d = 1 + i % 10
        put(mid, "Normal", "UU%d" % (3 + d * 2), src["zenium_pool"]["names"][i], subs[mid % len(subs)], cells(mid, d))
    for i, mid in enumerate(id_list(src["muzenium_pool"])):
        d = 2 + i % 9
        put(mid, "Normal", "MU%d" % (1 + d // 2), src["muzenium_pool"]["names"][i], subs[mid % len(subs)],
            cells(mid, d, muzenium=True))
    for i, mid in enumerate(id_list(src["premium_pool"])):
        d = 3 + i % 8
        reward = "UU%d" % (20 + d * 5) if i % 3 else "MU%d" % (2 + d // 2)
        if i % 2:
            put(mid, "Premium", reward, src["premium_pool"]["names"][i], subs[mid % len(subs)],
                cells(mid, d, premium=True), buyout=15 + d * 5)
        else:
            put(mid, "Premium", reward, src["premium_pool"]["names"][i], subs[mid % len(subs)],
                cells(mid, d, premium=True), buyout_mu=1 + d // 2)
    return {str(k): table[k] for k in sorted(table)}


# ---------------------------------------------------------------------------------------------------- the rest

def build_animals(src):
    normal = {}
    categories = {}
    for i, (display, type_name, cats, tier) in enumerate(src["normal"], start=1):
        normal[str(i)] = {"ID": str(i), "Tier": str(tier), "Display Name": display, "Type Name": type_name,
                          "Category": ", ".join(cats), "Filename": "%dA" % i}
        for c in cats:
            categories.setdefault(c, []).append(str(i))
    mutant = {}
    for i, (display, type_name, p1, p2, mu) in enumerate(src["mutants"], start=81):
        rec = {"ID": str(i), "Tier": "5", "Display Name": display, "Type Name": type_name, "Category": "Secret",
               "Filename": "%dA" % i}
        if p1 and p2:
            rec["Parent 1"], rec["Parent 2"], rec["Muzenium"] = p1, p2, str(mu)
        mutant[str(i)] = rec
        categories.setdefault("Secret", []).append(str(i))
    return {"Normal": normal, "Mutant": mutant}, dict(sorted(categories.items()))


def numbered(items, start=1):
    return {str(i): v for i, v in enumerate(items, start=start)}


def build_all():
    first = load("firstnames.json")["names"]
    if len(first) != 75:
        raise SystemExit("firstnames.json: needs 75 records, has %d" % len(first))
    buildings, jobs = build_buildings(load("buildings.json"), load("jobs.json"), first)
    animals, categories = build_animals(load("animals.json"))

    terrain = load("terrain_upgrade.json")
    terrain_table = {str(i): {"Cost": str(c), "Cost (zenium)": str(z), "Number Of Terrain Allowed": str(a),
                              "Zenium Reward": str(r)} for i, (c, z, a, r) in enumerate(terrain["levels"])}
    terrain_table["Quotes"] = numbered(terrain["Quotes"])

    ach = load("achievements.json")
    achievements = {"Locked Image": ach["Locked Image"]}
    for i, (name, text, zenium) in enumerate(ach["achievements"], start=1):
        achievements[str(i)] = {"Name": name, "Image": "Achievement_%d" % i, "UnlockedDescription": text,
                                "Zenium": str(zenium)}

    credits = numbered(load("credits.json")["credits"])
    hints = {str(i): p for i, p in enumerate(load("hints.json")["pages"])}
    tree = {k: v for k, v in load("tree_collectible.json").items() if not k.startswith("_")}
    heart = {k: v for k, v in load("heart_collectible.json").items() if not k.startswith("_")}
    heart["HeartScale"] = {k: {"Scale": v} for k, v in heart["HeartScale"].items()}
    casino = {k: v for k, v in load("casino_reward.json").items() if not k.startswith("_")}
    news = {"Newsfeed": load("newsfeed.json")["Newsfeed"]}
    appinfo = {k: v for k, v in load("appinfo.json").items() if not k.startswith("_")}

    return {
        "Jobs.plist": jobs,
        "Building.plist": buildings,
        "LandScape.plist": build_landscape(load("landscape.json")),
        "Credits.plist": credits,
        "FirstName.plist": {str(i): {"MALE": m, "FEMALE": f} for i, (m, f) in enumerate(first, start=1)},
        "TerrainUpgrade.plist": terrain_table,
        "TreeCollectible.plist": tree,
        "Hints.plist": hints,
        "Achievement.plist": achievements,
        "Mission.plist": build_missions(load("missions.json"), jobs, animals["Normal"], categories),
        "HeartCollectible.plist": heart,
        "Animals.plist": animals,
        "AnimalsCategory.plist": categories,
        "CasinoReward.plist": casino,
        "NewsFeed.plist": news,
        "AppInfo.plist": appinfo,
    }


def render(table):
    return plistlib.dumps(table, fmt=plistlib.FMT_XML, sort_keys=False)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="compare with the committed tables instead of writing")
    ap.add_argument("--out", type=pathlib.Path, default=OUT, help="folder of the tables (default Resources/)")
    args = ap.parse_args()
    tables = build_all()
    stale = []
    for name, table in tables.items():
        data = render(table)
        path = args.out / name
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(name)
        else:
            path.write_bytes(data)
    if args.check:
        for name in stale:
            print("%s: differs from what Resources/data gives; run tools/gen_tables.py" % name)
        return 1 if stale else 0
    print("wrote %d tables to %s" % (len(tables), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
