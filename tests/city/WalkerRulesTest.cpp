// The walkers' choices and walks without a screen: which clone a workplace
// or a road sends out, and the walk's shape on the cell's holder over many
// seeds.

#include "support/GameTest.h"

#include "city/WalkerRules.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using WalkerRules::Step;

// The fixture supplies what these tests share: named clones, so a test can tell from a name which
// one was picked, and the effects stream that the rules draw from. No city screen is built,
// because the rules work on plain containers and a random stream.
class WalkerRulesTest : public gftest::FreshGameTest {
protected:
    // The clone stands at (0, 0) because the picks tested here turn on slot, profession and
    // presence. Profession 0 makes a clone that a road will not send.
    static Human* clone(int profession, const std::string& name)
    {
        Human* made = Human::createWithLocation(engine::Point(0, 0));
        made->setProfession(profession);
        made->setName(name);
        return made;
    }
    // Held by reference, so successive calls in a test advance one and the same stream instead of
    // repeating a draw.
    engine::Random& random = engine::Random::effects();
};

TEST_F(WalkerRulesTest, AWorkplaceSendsOneOfTheClonesInItsWorkingSlots)
{
    // One workplace: clonesAt lists the keys that hold clones, othersAt the keys that hold some
    // other object, and sent the exact names expected over many draws. A clone's name comes from
    // its key, so key 2 gives "c2".
    struct Case {
        const char* what;
        int workerSlot;
        std::vector<int> clonesAt;
        std::vector<int> othersAt;
        std::set<std::string> sent;
    };
    // Slots count from 0 and must lie below workerSlot. With workerSlot 2 and clones at 0, 1 and
    // 5, the one at 5 is out of range, which leaves "c0" and "c1"; with workerSlot 0 even key 0 is
    // too high.
    const std::vector<Case> cases = {
        {"no slot holds a clone", 3, {}, {0, 1}, {}},
        {"no working slots", 0, {0}, {}, {}},
        {"one clone", 3, {1}, {0}, {"c1"}},
        {"every occupied slot in turn", 3, {0, 2}, {1}, {"c0", "c2"}},
        {"a clone past the working slots stays home", 2, {0, 1, 5}, {}, {"c0", "c1"}},
    };
    for (const Case& c : cases) {
        engine::Dictionary* slots = engine::Dictionary::create();
        for (int key : c.clonesAt) {
            slots->setObject(clone(1, "c" + std::to_string(key)), key);
        }
        for (int key : c.othersAt) {
            // An Integer fills the slot without being a Human, so an occupied slot alone must not
            // be enough to send someone.
            slots->setObject(engine::Integer::create(1), key);
        }
        std::set<std::string> sent;
        // Repeating the draw lets one comparison check both sides: an unsuitable clone would add a
        // name, and a suitable one left out would be missing. Null results add nothing, so an
        // empty set means that all 200 draws found nobody.
        for (int draw = 0; draw < 200; ++draw) {
            if (Human* walker = WalkerRules::workplaceWalker(slots, c.workerSlot, random)) {
                sent.insert(walker->getName());
            }
        }
        EXPECT_EQ(sent, c.sent) << c.what;
    }
    EXPECT_EQ(WalkerRules::workplaceWalker(nullptr, 3, random), nullptr);
    // The key here is the text "0", not the number 0, so the clone sits in no numbered slot
    // although its key reads like one.
    engine::Dictionary* textKeys = engine::Dictionary::create();
    textKeys->setObject(clone(1, "x"), std::string("0"));
    EXPECT_EQ(WalkerRules::workplaceWalker(textKeys, 3, random), nullptr) << "slots are numbered";
}

TEST_F(WalkerRulesTest, ARoadSendsOnlyClonesWithAProfessionAndNoneWhenNoCloneHasOne)
{
    engine::Array* blanks = engine::Array::create();
    for (int i = 0; i < 50; ++i) {
        blanks->addObject(clone(0, "blank"));
    }
    // The draw of the old game looped until a clone had a profession: with
    // none it never ended.
    EXPECT_EQ(WalkerRules::roadWalker(blanks, random), nullptr);
    EXPECT_EQ(WalkerRules::roadWalker(engine::Array::create(), random), nullptr) << "a city without clones";
    EXPECT_EQ(WalkerRules::roadWalker(nullptr, random), nullptr);

    // The fifty blanks stay in the array, so 2 clones of 52 qualify. A pick that gave up after
    // hitting a blank would return null in most draws and fail the assertion in the loop.
    blanks->addObject(clone(7, "worker a"));
    blanks->addObject(clone(12, "worker b"));
    std::set<std::string> sent;
    for (int draw = 0; draw < 400; ++draw) {
        Human* walker = WalkerRules::roadWalker(blanks, random);
        ASSERT_NE(walker, nullptr);
        sent.insert(walker->getName());
    }
    EXPECT_EQ(sent, (std::set<std::string>{"worker a", "worker b"}));
}

// The walk over many seeds: out from the start to one far point along the
// line of its slope and back, facing where it goes, each leg's time and
// each stop in their ranges, ending within 41 s.
TEST_F(WalkerRulesTest, EveryWalkGoesOutToAFarPointAndBackWithinItsTime)
{
    int lefts = 0;
    int rights = 0;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        // Seeding the game's own stream also fixes the effects stream, so a failing seed reported
        // by the trace can be run again.
        engine::Random::instance().seed(seed);
        const WalkerRules::Walk walk = WalkerRules::plan(engine::Random::effects());
        SCOPED_TRACE("seed " + std::to_string(seed));
        const engine::Point far = walk.destination;
        ASSERT_TRUE(far == WalkerRules::LEFT || far == WalkerRules::RIGHT);
        (far == WalkerRules::LEFT ? lefts : rights)++;

        // From here the loop replays the plan: at, scaleX, out and walking hold the walker's state
        // as the steps so far have left it, and each step is checked against that state.
        engine::Point at = WalkerRules::START;
        float scaleX = 1;
        bool out = true;
        int outLegs = 0;
        int backLegs = 0;
        bool walking = false;
        for (const Step& step : walk.steps) {
            switch (step.kind) {
            case Step::WAIT:
                // The small margin absorbs float rounding at both ends of the range.
                EXPECT_GE(step.seconds, 0.1f - 1e-4f);
                EXPECT_LE(step.seconds, 3.9f + 1e-4f);
                break;
            case Step::PAUSE: walking = false; break;
            case Step::RESUME: walking = true; break;
            // A turn must negate the facing reached so far, while FACE below sets it outright.
            // Both are stored for the facing check of the next move.
            case Step::TURN: EXPECT_EQ(step.scaleX, -scaleX) << "a turn flips"; scaleX = step.scaleX; break;
            case Step::FACE: scaleX = step.scaleX; break;
            case Step::FADE: EXPECT_EQ(step.seconds, WalkerRules::FADE_SECONDS); break;
            case Step::MOVE: {
                EXPECT_TRUE(walking) << "legs walk while it moves";
                // The bounds are leg lengths of 51 to 200 divided by a speed of 50, which gives
                // 1.02 to 4 seconds.
                EXPECT_GE(step.seconds, 51.0f / 50 - 1e-4f);
                EXPECT_LE(step.seconds, 200.0f / 50 + 1e-4f);
                const engine::Point target = out ? far : WalkerRules::START;
                // Towards the target, never past it, on the slope's line.
                EXPECT_LE(std::abs(step.to.x - target.x), std::abs(at.x - target.x) + 1e-4f);
                EXPECT_LE(std::abs(step.to.y - target.y), std::abs(at.y - target.y) + 1e-4f);
                EXPECT_LE(std::abs(step.to.x), 45.0f);
                EXPECT_GE(step.to.y, -15.0f);
                EXPECT_LE(step.to.y, 10.0f);
                // The walker faces the way it goes (x-scale -1 is left).
                EXPECT_EQ(scaleX, step.to.x < at.x ? -1.0f : 1.0f);
                // Updated after the checks, since they compare the step with the place it leaves
                // from.
                at = step.to;
                (out ? outLegs : backLegs)++;
                // The leg that lands on the far point has already been counted as an outward one;
                // the flip makes the start the target of the legs that follow.
                if (at == far && out) {
                    out = false;
                }
                break;
            }
            }
        }
        EXPECT_EQ(at, WalkerRules::START) << "it ends where it started";
        EXPECT_FALSE(out) << "it reached the far point";
        EXPECT_GE(outLegs, 2);
        EXPECT_LE(outLegs, 4);
        EXPECT_GE(backLegs, 2);
        EXPECT_LE(backLegs, 4);
        EXPECT_EQ(walk.steps.back().kind, Step::FADE);
        EXPECT_GE(walk.cutOff, 20.0f);
        EXPECT_LE(walk.cutOff, 40.0f);
        // A walk ends with its last step or with the cut-off and its fade, whichever comes first,
        // so the smaller of the two is held to the limit.
        EXPECT_LE(std::min(walk.length(), walk.cutOff + WalkerRules::FADE_SECONDS), WalkerRules::LONGEST_WALK);
    }
    // With 400 seeds, more than 100 on each side means neither side gets three quarters of the
    // walks or more.
    EXPECT_GT(lefts, 100);
    EXPECT_GT(rights, 100);
}

TEST_F(WalkerRulesTest, WalksComeFromTheStreamHandedInAndLeaveTheGamesOwnAlone)
{
    engine::Random::instance().seed(11);
    // The reference value is the first number the game's stream gives after seed 11, with no walk
    // planned in between.
    const std::uint32_t expected = [] {
        engine::Random::instance().seed(11);
        return engine::Random::instance().arc4random();
    }();
    // Seeded again because the reference draw has moved the stream on. If planning took even one
    // number from it, the draw after the loop would differ from the reference.
    engine::Random::instance().seed(11);
    for (int i = 0; i < 20; ++i) {
        WalkerRules::plan(engine::Random::effects());
        WalkerRules::startsWalk(engine::Random::effects());
    }
    EXPECT_EQ(engine::Random::instance().arc4random(), expected);

    engine::Random::instance().seed(5);
    const WalkerRules::Walk first = WalkerRules::plan(engine::Random::effects());
    engine::Random::instance().seed(5);
    const WalkerRules::Walk again = WalkerRules::plan(engine::Random::effects());
    // Asserted first: plans of different length already show that the two runs parted.
    ASSERT_EQ(first.steps.size(), again.steps.size()) << "a seeded run walks the same";
    EXPECT_EQ(first.destination, again.destination);
    EXPECT_EQ(first.cutOff, again.cutOff);
}

} // namespace
