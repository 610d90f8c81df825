#!/usr/bin/env python3
"""The golden replay's stored saves (tests/fixtures/golden/).

  golden_city.py expected [--build build/asan]
      Plays the stored city again in the sanitizer build's app tests and
      writes what it saves as the new expected.plist. Run it only when a
      change is meant to change what the city does in those minutes (a rule,
      a table, a saved field); never to make a failing replay pass after a
      change that should not have changed play.

  golden_city.py input [--build build/release]
      Makes the stored city itself again: the busy city of make_busy_city,
      its job categories opened for the jobs it has found and its next
      arrival ten minutes off, opened in the game with CONTINUE and played
      by make_city.txt (a splice started), saved on quitting. Writes
      city.plist; expected.plist must then be made again too.

Both files hold the save's text as the game writes it, unscrambled, so that a
change to them reads key by key in a diff.
"""

import argparse
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOLDEN = os.path.join(ROOT, "tests", "fixtures", "golden")
# The script's clock, as make_busy_city saves the city at it.
MADE_AT = "1773489600"
SEED = "7"
SCRAMBLE_KEY = 0x5A3C9E17
ARRIVAL_CENTER = 60
# Administration, Technical, Transport: the groups of the jobs the busy city
# has found that its splice takes.
OPENED_CATEGORIES = (1, 16, 17)


def scramble(data):
    """The save file's scrambler, its own inverse: byte i XOR (key + i)."""
    return bytes(b ^ ((SCRAMBLE_KEY + i) & 0xFF) for i, b in enumerate(data))


def run(command, **kwargs):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    result = subprocess.run(command, env=env, **kwargs)
    if result.returncode != 0:
        sys.exit("golden_city: %s stopped with status %d" % (os.path.basename(command[0]), result.returncode))


def make_input(build):
    resources = os.path.join(build, "Resources")
    with tempfile.TemporaryDirectory() as work:
        data = os.path.join(work, "data")
        run([os.path.join(build, "tools", "busy_city", "make_busy_city"), resources, data])
        save = os.path.join(data, "SharedData.plist")
        with open(save, "rb") as f:
            city = plistlib.loads(scramble(f.read()))
        for index in OPENED_CATEGORIES:
            city["jobsCategoryUnlockArray"][index] = 1
        for cell in city["allTerrain"]:
            if cell.get("type") == ARRIVAL_CENTER and cell.get("eventTime"):
                cell["eventTime"] = 600
        with open(save, "wb") as f:
            f.write(scramble(plistlib.dumps(city)))
        run([os.path.join(build, "app", "glimmerfolk"), "--headless", "--resources", resources,
             "--data-dir", data, "--clock", MADE_AT, "--seed", SEED,
             "--script", os.path.join(GOLDEN, "make_city.txt")])
        with open(save, "rb") as f:
            text = scramble(f.read())
    with open(os.path.join(GOLDEN, "city.plist"), "wb") as f:
        f.write(text)
    print("wrote tests/fixtures/golden/city.plist; now make expected.plist again")


def make_expected(build):
    tests = os.path.join(build, "tests", "app_tests")
    env = dict(os.environ, GF_REGENERATE_GOLDEN="1")
    result = subprocess.run([tests, "--gtest_filter=GoldenReplayTest.*"], env=env)
    if result.returncode != 0:
        sys.exit("golden_city: the replay did not run through (status %d)" % result.returncode)
    print("wrote tests/fixtures/golden/expected.plist")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("what", choices=("expected", "input"))
    parser.add_argument("--build", help="the build folder (default build/asan for expected, build/release for input)")
    args = parser.parse_args()
    build = args.build or os.path.join(ROOT, "build", "asan" if args.what == "expected" else "release")
    build = os.path.abspath(build)
    if not os.path.isdir(build):
        sys.exit("golden_city: no build in %s" % build)
    if args.what == "input":
        make_input(build)
    else:
        make_expected(build)


if __name__ == "__main__":
    main()
