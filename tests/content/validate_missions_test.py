"""Unit tests of the mission content check in tools/validate_tables.py on
small made-up tables: rewards read as strictly as the game reads them, eggs
only in the Easter mission, the pools' sizes, and missions that can never be
completed because a job cell's formula needs a job that opens only later."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import validate_tables as v  # noqa: E402


def mission(reward, reqs=(), typ="Unique"):
    rec = {"Type": typ, "Reward": reward, "Mission Name": "TEST", "Subtitle": "TEST"}
    for i in range(1, 10):
        rec["Req%d" % i] = reqs[i - 1] if i <= len(reqs) else "U-5"
    return rec


def problems(missions, jobs=None, recipe_of=None, full=False):
    report = v.Report()
    v.check_missions(missions, full, report, None, jobs, recipe_of, None, None, None, None, None)
    return report.problems


# Jobs by number, and the recipes as the jobs check hands them on.
JOBS = {j: {} for j in (1, 2, 3, 151, 242, 243, 244)}
RECIPES = {3: [1, 2], 242: [1, 3], 243: [242, 1], 244: [151, 3]}


class MissionRewardTest(unittest.TestCase):
    def test_rewards_need_digits_only_and_a_positive_number(self):
        for reward in ("TR", "TR12a", "TR 12", "TR-3", "XX5", "", "tr12"):
            with self.subTest(reward=reward):
                self.assertTrue(any("is not a reward code" in p for p in problems({"12": mission(reward)})))
        for reward in ("CC0", "TR0"):
            with self.subTest(reward=reward):
                self.assertTrue(any("needs a positive number" in p for p in problems({"12": mission(reward)})))
        self.assertEqual(problems({"12": mission("UU15")}), [])


class MissionEggTest(unittest.TestCase):
    def test_eggs_belong_to_the_easter_mission_only(self):
        found = problems({"8": mission("UU1", ["E-1"]), "12": mission("UU5", ["E-2"], "Other")})
        self.assertEqual([p for p in found if "egg" in p],
                         ["Mission.plist: mission 12 Req1: 'E-2': eggs are hidden on the map only for the "
                          "Easter mission 8"])


class MissionPoolTest(unittest.TestCase):
    def test_each_drawn_pool_holds_two_and_the_open_unique_missions_three(self):
        table = {"1": mission("UU1"), "2": mission("UU1"), "8": mission("UU1"), "9": mission("UU1"),
                 "20": mission("CC8", typ="Other"), "21": mission("UU3", typ="Other"),
                 "22": mission("UU3", typ="Other"), "23": mission("MU1", typ="Other"),
                 "24": mission("UU9", typ="Premium")}
        found = problems(table, full=True)
        self.assertIn("Mission.plist: table: the coin pool holds 1 mission; SKIP needs at least two", found)
        self.assertIn("Mission.plist: table: the muzenium pool holds 1 mission; SKIP needs at least two", found)
        self.assertIn("Mission.plist: table: the premium pool holds 1 mission; SKIP needs at least two", found)
        self.assertFalse(any("zenium pool holds" in p and "muzenium" not in p for p in found))
        # 8 and 9 are locked at the start: two open unique missions.
        self.assertIn("Mission.plist: table: the unique pool holds 2 missions open at the start; "
                      "it needs at least three", found)


class MissionCompletableTest(unittest.TestCase):
    def completable(self, table):
        return problems(table, JOBS, RECIPES)

    def test_a_formula_needing_a_job_the_mission_itself_opens_cannot_be_met(self):
        # 242 splices only once mission 51 is done; 243 needs 242.
        found = self.completable({"51": mission("NJ242", ["J-243"])})
        self.assertEqual(found, ["Mission.plist: mission 51 Req1: 'J-243' cannot be met: its formula needs job "
                                 "242, which cannot be discovered before the mission is done"])

    def test_a_job_another_mission_opens_is_fine(self):
        self.assertEqual(self.completable({"51": mission("NJ242", ["J-3"]), "12": mission("UU5", ["J-243"])}), [])

    def test_a_special_parent_comes_from_the_mission_that_gives_it(self):
        self.assertTrue(any("J-244" in p for p in self.completable({"12": mission("UU5", ["J-244"])})))
        self.assertEqual(self.completable({"12": mission("UU5", ["J-244"]), "1": mission("NJ151", ["J-3"])}), [])
        # Given only by the mission that asks for it: never.
        self.assertTrue(any("J-244" in p for p in self.completable({"1": mission("NJ151", ["J-244"])})))


if __name__ == "__main__":
    unittest.main()
