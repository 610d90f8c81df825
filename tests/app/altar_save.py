"""Reads the save the altar road leaves, as Python's plist reader sees it,
and prints what the road checks: the clone at the altar, its level and
place, the balances and the achievements' counts of the mutations.

    altar_save.py SAVE KEY
"""
import plistlib
import sys

key = int(sys.argv[2], 0)
data = open(sys.argv[1], "rb").read()
save = plistlib.loads(bytes(b ^ ((key + i) & 0xff) for i, b in enumerate(data)))
altar = save.get("humanInAltar")
objectid = "com.quillmarsh.glimmerfolk.objectid"
in_city = any(h.get(objectid) == altar.get(objectid) for h in save["allHuman"]) if altar else False
working = sum(1 for cell in save["allTerrain"] for _ in (cell.get("humanSlot") or {}).values())
achievements = save.get("achievementSys", {})
print("altar=%s level=%s city=%s working=%d muzenium=%s bux=%s uses=%s tier2=%s tier3=%s" % (
    "yes" if altar else "no", altar.get("level") if altar else "-", "yes" if in_city else "no", working,
    save.get("muzenium"), save.get("bux"), achievements.get("altarUseCount"),
    achievements.get("numTier2CloneBuilt"), achievements.get("numTier3CloneBuilt")))
