// Starting a splice on the game state alone: what a picked pair makes and
// the land it asks, the splice button's refusals in their order, the land
// reserved, the splice's length and reminder, and the land given back when
// a clone in a splice leaves the city.

#include "support/GameTest.h"

#include "CloneCitySupport.h"
#include "JobRecordSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "clones/SpliceRules.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/scene/Node.h"
#include "engine/services/NotificationCenter.h"
#include "platform/testing/ScriptedHost.h"
#include "progression/MissionSystem.h"
#include "state/JobFound.h"
#include "state/QMNotification.h"
#include "state/Utilities.h"

#include <functional>
#include <string>
#include <utility>

namespace {

// Walks the path of a splice from the picked pair to its end: pick names the job and its land,
// refusalToStart decides whether it may begin, reserveLand adds to the pending land, and
// beginSplice times the clone and sets the reminder. The steps share the game state, above all the
// list of clones, the found jobs, the unlocked workplaces and the pending land, so one clone's
// splice changes the answers for the next. Removing a clone from the city undoes the reservation
// when no other splice there relies on it.
constexpr int kCottage = 1001;

// Holds a small city with one building and one blank clone on its pad. Mayor and Mechanic are
// found while Engineer and Clerk are not, so the pairs tried here give new results unless a test
// discovers the job first.
class SpliceRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        platform::Host::setCurrent(&host);
        game = state;
        // The lists are replaced before the building and the clone are made, and the building
        // before the clone, which stands on its pad.
        game->setAllTerrain(engine::Array::create());
        game->setAllHuman(engine::Array::create());
        game->setJobsUnlockDic(engine::Dictionary::create());
        // The tutorial must be off, since during it pick reports one unit of land whatever the
        // workplace needs.
        game->setTutorialBOOL(false);
        game->setTutorialCount(-1);
        pad = building(kCottage, 4, 4);
        blank = padClone(0, 1);
        mayor = game->ReturnJobTypeNumber("Mayor");
        mechanic = game->ReturnJobTypeNumber("Mechanic");
        engineer = game->ReturnJobTypeNumber("Engineer");
        clerk = game->ReturnJobTypeNumber("Clerk");
        ASSERT_GT(engineer, 0);
        know(mayor);
        know(mechanic);
    }
    void TearDown() override
    {
        FreshGameTest::TearDown();
        // Done after the base teardown, so that the host is still installed while the state is
        // taken down.
        platform::Host::setCurrent(nullptr);
    }

    Terrain* building(int type, float x, float y) { return clonecity::building(type, x, y); }
    // A default argument cannot name the member pad, so null stands for it.
    Human* padClone(int job, int slot, Terrain* at = nullptr) { return clonecity::padClone(at ? at : pad, job, slot); }
    static void know(int job) { jobtest::discover(job, -1); }
    void missionDone(int mission) { game->getMissionSys()->getUniqueDoneDict()->setObject(engine::Integer::create(1), mission); }
    // Finds the two job numbers that make a job. The entry holds the parents by name, and the
    // lookup returns both numbers packed in a point, hence the casts.
    std::pair<int, int> parentsOf(int job) const
    {
        auto* entry = engine::dynamicCast<engine::Dictionary>(game->getJobsDictionary()->objectForKey(std::to_string(job)));
        const engine::Point p = game->Return2JobTypeNumber(Utilities::getValueSafely(entry, "Parent 1"),
                                                           Utilities::getValueSafely(entry, "Parent 2"));
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    // Gives the entry held by the game's own dictionary, so a test that edits it changes what
    // SpliceRules reads.
    engine::Dictionary* jobEntry(int job) const
    {
        return engine::dynamicCast<engine::Dictionary>(game->getJobsDictionary()->objectForKey(std::to_string(job)));
    }
    // The lowest job from 3 to 389 without a record, or 0 when all are found. Records are keyed by
    // job - 1.
    int undiscoveredJob() const
    {
        for (int job = 3; job < 390; ++job) {
            if (!game->jobsUnlockDic->objectForKey(job - 1)) {
                return job;
            }
        }
        return 0;
    }
    // Takes the first character of the size text as a digit: a text starting with '2' gives 2. It
    // works for a single digit only.
    static int landOf(int type) { return SharedData::getBuildingSizeForBuildingType(type)[0] - '0'; }
    // Uses up the spare land by "increasing" it by a negative amount. With 10 units in use or
    // promised out of 25 allowed, the change is 10 - 25 = -15.
    static void landShort()
    {
        ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
        land->increaseFreeLandCountBy(land->getFutureUsedTerrainResourced() - land->getMaxNumberOfTerrainAllowed());
    }
    // 1 switches the reminder on and -1 switches it off; a missing key also counts as off.
    void setReminders(int setting)
    {
        game->getMiscSaveDictionary()->setObject(engine::Integer::create(setting), "splicingCompleteNotification");
    }

    platform::ScriptedHost host;
    SharedData* game = nullptr;
    Terrain* pad = nullptr;
    Human* blank = nullptr;
    int mayor = 0;
    int mechanic = 0;
    int engineer = 0;
    int clerk = 0;
};

TEST_F(SpliceRulesTest, APairMakesItsJobInEitherOrderAndOnlyAFormulaMakesOne)
{
    struct Case {
        const char* what;
        int left;
        int right;
        int made;
        const char* preview;
        bool needsLand;
    };
    // 0 stands for a side with nothing picked, and -1 as the result for no job.
    const Case cases[] = {
        {"the formula", mayor, mechanic, engineer, "Splice_NewCombo.png", true},
        {"the other way round", mechanic, mayor, engineer, "Splice_NewCombo.png", true},
        {"a pair of one job", mayor, mayor, clerk, "Splice_NewCombo.png", true},
        {"no formula", mayor, clerk, -1, "Splice_NoCombo.png", false},
        {"one gene only", 0, mayor, -1, "Splice_NoCombo.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SpliceRules::Pick made = SpliceRules::pick(c.left, c.right, pad);
        EXPECT_EQ(made.job, c.made);
        EXPECT_EQ(made.preview, c.preview);
        EXPECT_EQ(made.needsLand, c.needsLand);
        EXPECT_FALSE(made.rediscovery);
        // A pair that makes nothing must ask for no land; the amounts for real results are checked
        // with the workplaces further down.
        if (c.made < 0) {
            EXPECT_EQ(made.landRequired, 0);
        }
    }
}

TEST_F(SpliceRulesTest, ANewResultOfAClassIsOnlyACombinationOnceItsConditionHolds)
{
    struct Case {
        int job;
        std::function<void()> condition; // empty: none
        const char* preview;
    };
    // Captures the number by value, because the parameter is gone by the time the returned
    // function is run.
    auto mission = [this](int m) { return [this, m] { missionDone(m); }; };
    // The first four jobs wait for the hideout or a mission. The last two have no condition and
    // show that the preview picture still depends on the job.
    const Case cases[] = {
        {227, [this] { game->setIsSecretHideoutBuilt(true); }, "Splice_EasterCombo.png"},
        {231, mission(9), "Splice_EasterCombo.png"},
        {242, mission(51), "Splice_NewCombo.png"},
        {260, mission(53), "Splice_EasterCombo.png"},
        {257, {}, "Splice_SuperSecretCombo.png"},
        {241, {}, "Splice_NewCombo.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        const auto [a, b] = parentsOf(c.job);
        // The formula itself is known before the condition holds; it is pick that withholds the
        // result.
        ASSERT_EQ(SpliceRules::jobForPair(a, b), c.job);
        // An empty std::function tests false, so jobs without a condition skip the refused stage.
        if (c.condition) {
            const SpliceRules::Pick before = SpliceRules::pick(a, b, pad);
            EXPECT_EQ(before.job, -1);
            EXPECT_EQ(before.preview, "Splice_NoCombo.png");
            EXPECT_FALSE(before.needsLand);
            // The state is not reset between rows, so a condition once met stays met. Each later
            // job must still be refused until its own is fulfilled.
            c.condition();
        }
        // The parents are swapped here, so the order must not matter for these jobs either.
        const SpliceRules::Pick made = SpliceRules::pick(b, a, pad);
        EXPECT_EQ(made.job, c.job);
        EXPECT_EQ(made.preview, c.preview);
        EXPECT_TRUE(made.needsLand);
    }
}

TEST_F(SpliceRulesTest, ARediscoveryNeedsNoLand)
{
    know(engineer);
    // With no land to spare, a rediscovery that was checked for land would be refused below.
    landShort();
    const SpliceRules::Pick made = SpliceRules::pick(mechanic, mayor, pad);
    EXPECT_EQ(made.job, engineer);
    EXPECT_TRUE(made.rediscovery);
    EXPECT_EQ(made.preview, "Splice_OldCombo.png");
    EXPECT_FALSE(made.needsLand);
    EXPECT_EQ(made.landRequired, 0);
    EXPECT_EQ(SpliceRules::refusalToStart(made.job, made.needsLand, made.enoughLand), SpliceRules::Refusal::None);
}

TEST_F(SpliceRulesTest, TheLandOfANewResultFollowsItsFreeWorkplace)
{
    const int mine = SpliceRules::freeWorkplaceOf(engineer);
    ASSERT_GT(mine, 0);
    const int circuitDesigner = game->ReturnJobTypeNumber("Circuit Designer");
    // The rows about sharing depend on this: a Circuit Designer splice can only cover an
    // Engineer's land if both use one workplace.
    ASSERT_EQ(SpliceRules::freeWorkplaceOf(circuitDesigner), mine) << "two jobs sharing a free workplace";
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool needed;
        int land;
        bool enough;
    };
    // The functions capture this rather than the pad, so they reach the pad of the fixture as
    // rebuilt for their row, not the one that stood when the table was made.
    const Case cases[] = {
        {"nothing stands in the way", [] {}, true, landOf(mine), true},
        {"the workplace is unlocked already",
         [this, mine] { game->getBuildingUnlockDic()->setObject(engine::String::create("x"), std::to_string(mine)); },
         false, 0, true},
        {"another clone here splices a job of that workplace",
         [this, circuitDesigner] { padClone(0, 2)->setExpectedProfession(circuitDesigner); }, false, 0, true},
        {"a clone elsewhere splices one",
         [this, circuitDesigner] { padClone(0, 1, building(kCottage, 20, 20))->setExpectedProfession(circuitDesigner); },
         true, landOf(mine), true},
        {"a clone here splices a job of another workplace",
         [this] { padClone(0, 3)->setExpectedProfession(game->ReturnJobTypeNumber("Plumber")); }, true, landOf(mine), true},
        {"the city is short of land", [] { landShort(); }, true, landOf(mine), false},
        {"short of land, but another splice here reserved it",
         [this, circuitDesigner] {
             // Land is short and yet the pick passes: the other splice has the workplace covered,
             // so 0 units are asked and the shortage does not count.
             landShort();
             padClone(0, 2)->setExpectedProfession(circuitDesigner);
         },
         false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the whole state for each row, or an unlocked workplace or an extra clone would
        // leak into the next. The calls stay paired, since the framework adds the first SetUp and
        // the last TearDown. Only plain numbers such as mine are kept across the reset, not
        // pointers.
        TearDown();
        SetUp();
        c.setUp();
        const SpliceRules::Pick made = SpliceRules::pick(mayor, mechanic, pad);
        EXPECT_EQ(made.job, engineer);
        // needsLand says the result is subject to the land check, landNeeded whether its workplace
        // still has to be provided for. An unlocked workplace gives true for the first and false
        // for the second.
        EXPECT_TRUE(made.needsLand) << "a new result is always checked";
        EXPECT_EQ(made.landNeeded, c.needed);
        EXPECT_EQ(made.landRequired, c.land);
        EXPECT_EQ(made.enoughLand, c.enough);
    }
}

TEST_F(SpliceRulesTest, TheTutorialsSpliceAlwaysShowsOneUnit)
{
    game->setTutorialBOOL(true);
    // With the workplace unlocked, the land would be 0 outside the tutorial, so the 1 below can
    // only come from the tutorial.
    game->getBuildingUnlockDic()->setObject(engine::String::create("x"), std::to_string(SpliceRules::freeWorkplaceOf(engineer)));
    const SpliceRules::Pick made = SpliceRules::pick(mayor, mechanic, pad);
    EXPECT_FALSE(made.landNeeded);
    EXPECT_EQ(made.landRequired, 1);
    EXPECT_TRUE(made.enoughLand);
}

TEST_F(SpliceRulesTest, TheButtonsRefusalsComeInTheirOrder)
{
    using Refusal = SpliceRules::Refusal;
    struct Case {
        const char* what;
        bool otherSplicing;
        int job;
        bool needsLand;
        bool enoughLand;
        Refusal expected;
    };
    // The row with another splice is also short of land, so two refusals apply at once and the
    // result shows which one wins.
    const Case cases[] = {
        {"a pick that may start", false, 1, true, true, Refusal::None},
        {"a rediscovery never asks for land", false, 1, false, false, Refusal::None},
        {"short of land", false, 1, true, false, Refusal::NotEnoughLand},
        {"the job already being spliced comes before the land", true, 1, true, false, Refusal::AlreadySplicing},
        {"no combination", false, -1, false, false, Refusal::NoResult},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table's job is only a marker: a positive value becomes the Engineer, whose number is
        // looked up at run time.
        const int job = c.job > 0 ? engineer : -1;
        if (c.otherSplicing) {
            Human* other = padClone(0, 2);
            other->setExpectedProfession(engineer);
        }
        EXPECT_EQ(SpliceRules::refusalToStart(job, c.needsLand, c.enoughLand), c.expected);
        // Drops the other clone, so that its splice does not refuse the rows that follow.
        game->getAllHuman()->removeAllObjects();
    }
}

TEST_F(SpliceRulesTest, ReservingTheLandRaisesThePendingLandAndTellsTheCountersOnce)
{
    int changes = 0;
    auto* listener = engine::Node::create();
    // The callback holds a reference to a local counter, so the observer has to be removed before
    // the test returns.
    engine::NotificationCenter::getInstance().addObserver(listener, [&changes](engine::Ref*) { ++changes; },
                                                          "terrainCountChange");
    game->setPendingTerrainForFreeBuilding(2);
    SpliceRules::reserveLand(3);
    // The reservation is added to what was pending: 2 + 3 = 5.
    EXPECT_EQ(game->getPendingTerrainForFreeBuilding(), 5);
    EXPECT_EQ(changes, 1);
    SpliceRules::reserveLand(0);
    EXPECT_EQ(game->getPendingTerrainForFreeBuilding(), 5) << "a rediscovery reserves nothing";
    engine::NotificationCenter::getInstance().removeObserver(listener, "terrainCountChange");
}

// Needs no fixture, as the length is worked out from the minutes and the discount percentage
// alone.
TEST(SpliceLength, TheDiscountFactorIsSinglePrecisionAndTheSecondsAreCut)
{
    // 3 minutes are 180 seconds, and 10 percent off would be 162. The factor 0.9 in single
    // precision is slightly too small, about 0.89999998, so the product falls just under 162 and
    // is cut to 161. Rounding, or a factor in double precision, would change the result.
    EXPECT_EQ(SpliceRules::spliceSecondsFor(3, 10), 161);
    EXPECT_EQ(SpliceRules::spliceSecondsFor(3, 0), 180);
    EXPECT_EQ(SpliceRules::spliceSecondsFor(0.25f, 0), 15);
    // 2.7 minutes are 162 seconds and half of that is 81. Here the single precision value lies
    // slightly above 2.7, so the cut does no harm.
    EXPECT_EQ(SpliceRules::spliceSecondsFor(2.7f, 50), 81);
}

TEST_F(SpliceRulesTest, TheLengthOfAKnownAnUnknownAndAnUntimedJob)
{
    const int fresh = undiscoveredJob();
    ASSERT_GT(fresh, 0);
    jobEntry(fresh)->setObject(engine::String::create("3"), "Splice Time");
    EXPECT_EQ(SpliceRules::spliceSeconds(fresh), SpliceRules::spliceSecondsFor(3, game->getBuildingTimeDiscount()));
    // A job without a time gets the same one second as a time of "0" below.
    jobEntry(fresh)->removeObjectForKey("Splice Time");
    EXPECT_EQ(SpliceRules::spliceSeconds(fresh), 1);
    jobEntry(fresh)->setObject(engine::String::create("0"), "Splice Time");
    EXPECT_EQ(SpliceRules::spliceSeconds(fresh), 1) << "never a splice of no length";
    // Once the job is found its entry no longer counts: the time is still "0", yet the length is
    // the fixed one for old combinations.
    know(fresh);
    EXPECT_EQ(SpliceRules::spliceSeconds(fresh), SharedData::ReturnOldComboSplicingTime());
}

TEST_F(SpliceRulesTest, BeginningASpliceTimesItFromNothingAndRemindsWhenAsked)
{
    const int fresh = undiscoveredJob();
    jobEntry(fresh)->setObject(engine::String::create("2"), "Splice Time");
    // A leftover count would shorten the new splice, so beginSplice must put it back to 0.
    blank->setBuildTimeCounter(40);
    setReminders(1);
    host.clearRecords();

    ASSERT_TRUE(SpliceRules::beginSplice(blank, fresh));

    EXPECT_EQ(blank->getExpectedProfession(), fresh);
    EXPECT_EQ(blank->getProfession(), 0) << "the city's clone events finish it";
    // The time is given in minutes: "2" makes 120 seconds before the discount.
    EXPECT_FLOAT_EQ(blank->getBuildTime(), static_cast<float>(SpliceRules::spliceSecondsFor(2, game->getBuildingTimeDiscount())));
    EXPECT_FLOAT_EQ(blank->getBuildTimeCounter(), 0);
    const auto set = host.messagesNamed("setNotification");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_NE(set[0].paramsJson.find(std::to_string(QMNotification::getHash("spliceHuman" + std::to_string(fresh)))),
              std::string::npos);
    EXPECT_NE(set[0].paramsJson.find("Splicing Complete"), std::string::npos);

    // Reminders switched off, or never set: none.
    for (bool switchedOff : {true, false}) {
        Human* other = padClone(0, 2);
        if (switchedOff) {
            setReminders(-1);
        } else {
            game->getMiscSaveDictionary()->removeObjectForKey("splicingCompleteNotification");
        }
        host.clearRecords();
        ASSERT_TRUE(SpliceRules::beginSplice(other, fresh));
        EXPECT_TRUE(host.messagesNamed("setNotification").empty()) << switchedOff;
    }

    EXPECT_FALSE(SpliceRules::beginSplice(nullptr, fresh)) << "no clone, no splice";
}

TEST_F(SpliceRulesTest, ASpliceStartedMakesTheSameJobRefusedForTheNextClone)
{
    const SpliceRules::Pick made = SpliceRules::pick(mayor, mechanic, pad);
    ASSERT_EQ(SpliceRules::refusalToStart(made.job, made.needsLand, made.enoughLand), SpliceRules::Refusal::None);
    // Read before the reservation, so the check below measures only what this splice adds.
    const int pending = game->getPendingTerrainForFreeBuilding();
    // Reserving comes before beginning: once the clone is splicing, its job is refused and its
    // workplace counts as covered for others at the pads.
    SpliceRules::reserveLand(made.landRequired);
    ASSERT_TRUE(SpliceRules::beginSplice(blank, made.job));
    EXPECT_EQ(game->getPendingTerrainForFreeBuilding(), pending + landOf(SpliceRules::freeWorkplaceOf(engineer)));
    EXPECT_TRUE(SpliceRules::isBeingSpliced(engineer));

    // The pair is picked the other way round, since the refusal goes by the job made and not by
    // the genes.
    const SpliceRules::Pick again = SpliceRules::pick(mechanic, mayor, pad);
    EXPECT_EQ(SpliceRules::refusalToStart(again.job, again.needsLand, again.enoughLand),
              SpliceRules::Refusal::AlreadySplicing);
}

TEST_F(SpliceRulesTest, DeletingACloneInASpliceGivesItsLandBackUnlessAnotherStillNeedsIt)
{
    const int mine = SpliceRules::freeWorkplaceOf(engineer);
    const int circuitDesigner = game->ReturnJobTypeNumber("Circuit Designer");
    // The splice the lab started, with the land it reserved.
    blank->setExpectedProfession(engineer);
    blank->setBuildTime(60);
    // Set by hand to what reserving an Engineer's workplace would have added.
    game->setPendingTerrainForFreeBuilding(landOf(mine));

    // A second clone at the pads splices another job of the same workplace:
    // it reserves nothing, and keeps the land when the first one goes.
    Human* second = padClone(0, 2);
    second->setExpectedProfession(circuitDesigner);
    // The Circuit Designer splice still needs the shared workplace, so the pending land must not
    // drop yet.
    ASSERT_TRUE(blank->removeFromCity());
    EXPECT_EQ(game->getPendingTerrainForFreeBuilding(), landOf(mine));
    // Nobody is left to need the workplace, so the land goes back and the count returns to 0.
    ASSERT_TRUE(second->removeFromCity());
    EXPECT_EQ(game->getPendingTerrainForFreeBuilding(), 0);

    // A working clone, or one re-splicing a known job, gives nothing back.
    game->setPendingTerrainForFreeBuilding(3);
    // This clone already holds its profession, so it has no splice whose land could be returned.
    Human* worker = padClone(engineer, 3);
    ASSERT_TRUE(worker->removeFromCity());
    // From here an Engineer splice is a rediscovery, which reserved nothing. Returning land for it
    // would eat into the 3 units pending for others.
    know(engineer);
    Human* again = padClone(0, 1);
    again->setExpectedProfession(engineer);
    ASSERT_TRUE(again->removeFromCity());
    EXPECT_EQ(game->getPendingTerrainForFreeBuilding(), 3);
}

} // namespace
