// What two genes make in the lab as the player picks them: the formula
// match, the result classes and their conditions, the land a new result
// reserves, and the splice button's refusals and its start of the splice.
// The rules alone are tested in SpliceRulesTest.

#include "SpliceInfoTestSupport.h"

#include "engine/services/NotificationCenter.h"
#include "ui/TextColours.h"
#include "state/SharedData.h"

#include <functional>

namespace {

using splicetest::SpliceLabTest;

// Checks what the lab makes of two picked genes, from the pair to the result, its preview picture,
// the land it asks for and the press of the splice button. Some tests pick by tapping; the others
// put two job numbers straight into the boxes and run the match. The result is a job number, or -1
// when there is no combination, and the preview, land label and button follow from it. Expected
// values are mostly taken from the rules and the job table, so the tests hold the lab to those
// instead of to copied numbers. Game state such as known jobs, land limit or other clones' splices
// is set up before the pair is matched.
class SpliceMatchTest : public SpliceLabTest {
protected:
    // The parents of a job by the table's names.
    std::pair<int, int> parentsOf(int job) const
    {
        // The table names the parents as text. Both names are turned into job numbers in one call
        // that returns them as the x and y of a point, hence the casts back to whole numbers.
        auto* entry = engine::dynamicCast<engine::Dictionary>(game->getJobsDictionary()->objectForKey(std::to_string(job)));
        const engine::Point p = game->Return2JobTypeNumber(Utilities::getValueSafely(entry, "Parent 1"),
                                                           Utilities::getValueSafely(entry, "Parent 2"));
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    void pickPair(SpliceInfo* open, int left, int right)
    {
        // Both boxes must be filled before the match runs, since it works on the pair. No list is
        // opened or tapped, so jobs the player has not discovered can be paired too.
        open->setLeftBox(left);
        open->setRightBox(right);
        open->Splice();
    }
    // Only the first character of the size text is read, as a digit: a text beginning with '2'
    // gives 2. It therefore holds for sizes of a single digit.
    int landOf(int type) const { return SharedData::getBuildingSizeForBuildingType(type)[0] - '0'; }
};

TEST_F(SpliceMatchTest, PickedByTappingEitherWayRoundTheLabShowsTheNewJobAndItsLand)
{
    // The same two genes are picked in both arrangements, because a formula must not depend on
    // which side holds which parent. The lab is left at the end of each round so the next one
    // starts with empty boxes.
    for (bool mayorLeft : {true, false}) {
        SpliceInfo* open = openLab();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(preview(), "Splice_NoCombo.png");
        EXPECT_FALSE(open->getLandLabel()->isVisible());
        pick(0, mayorLeft ? "ADMINISTRAT.." : "TECHNICAL", mayorLeft ? "MAYOR" : "MECHANIC");
        EXPECT_EQ(open->getSpliceOK(), -1) << "one gene is no pair yet";
        EXPECT_NE(open->getLeftBody(), nullptr);
        EXPECT_EQ(open->getRightBody(), nullptr);
        pick(1, mayorLeft ? "TECHNICAL" : "ADMINISTRAT..", mayorLeft ? "MECHANIC" : "MAYOR");
        EXPECT_EQ(open->getSpliceOK(), engineer);
        EXPECT_EQ(preview(), "Splice_NewCombo.png");
        EXPECT_TRUE(open->getNeedsLand());
        const int zeniumMine = SpliceRules::freeWorkplaceOf(engineer);
        ASSERT_GT(zeniumMine, 0);
        EXPECT_EQ(open->getLandRequired(), landOf(zeniumMine));
        EXPECT_EQ(landText(), "LAND REQUIRED: " + std::to_string(landOf(zeniumMine)));
        EXPECT_TRUE(open->getLandLabel()->isVisible());
        open->backToPrevScreen();
        step(0.2);
    }
}

TEST_F(SpliceMatchTest, NewResultsByClassShowTheirPreviewOnlyOnceTheirConditionHolds)
{
    struct Case {
        int job;
        std::function<void(SharedData*)> condition; // empty: none
        const char* preview;
    };
    auto mission = [this](int m) { return [this, m](SharedData*) { missionDone(m); }; };
    const Case cases[] = {
        {227, [](SharedData* g) { g->setIsSecretHideoutBuilt(true); }, "Splice_EasterCombo.png"},
        {231, mission(9), "Splice_EasterCombo.png"},
        {236, mission(10), "Splice_EasterCombo.png"},
        {242, mission(51), "Splice_NewCombo.png"},
        {247, mission(52), "Splice_NewCombo.png"},
        {274, mission(57), "Splice_NewCombo.png"},
        {260, mission(53), "Splice_EasterCombo.png"},
        {257, {}, "Splice_SuperSecretCombo.png"},
        {241, {}, "Splice_NewCombo.png"},
        {265, {}, "Splice_NewCombo.png"},
        {273, {}, "Splice_NewCombo.png"},
    };
    // One lab stays open for the whole table, so a condition met in the meantime has to be seen at
    // the next match and not only when the lab opens. The conditions also add up from case to
    // case: mission 9, done for job 231, must not already release job 236, which waits for mission
    // 10.
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        const auto [a, b] = parentsOf(c.job);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        // Makes sure that the parents lead back to this very job. If another job answered to the
        // same pair, the checks below would be testing the wrong result.
        ASSERT_EQ(SpliceRules::jobForPair(a, b), c.job) << "the job's own formula";
        if (c.condition) {
            // The previous case left a result on show, so this also proves that a refused pair
            // clears it, including the preview and the land label.
            pickPair(open, a, b);
            EXPECT_EQ(open->getSpliceOK(), -1) << "no combination before its condition";
            EXPECT_EQ(preview(), "Splice_NoCombo.png");
            EXPECT_FALSE(open->getLandLabel()->isVisible());
            c.condition(game);
        }
        // The parents are swapped compared with the refused try, so the match is seen to work in
        // the other order as well.
        pickPair(open, b, a);
        EXPECT_EQ(open->getSpliceOK(), c.job);
        EXPECT_EQ(preview(), c.preview);
        EXPECT_TRUE(open->getNeedsLand());
    }
}

TEST_F(SpliceMatchTest, TheLandOfANewResultFollowsItsFreeWorkplace)
{
    const int mine = SpliceRules::freeWorkplaceOf(engineer);
    const int circuitDesigner = game->ReturnJobTypeNumber("Circuit Designer");
    // The third case relies on this: a clone splicing the other job can only spare the land if
    // both jobs lead to the same workplace.
    ASSERT_EQ(SpliceRules::freeWorkplaceOf(circuitDesigner), mine) << "two jobs sharing a free workplace";
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool needed;
        int land;
    };
    // The land is spared when the workplace is already unlocked or when another clone in the same
    // building is splicing a job that brings it. A splice in a different building, or one for a
    // different workplace, changes nothing.
    const Case cases[] = {
        {"nothing stands in the way", [] {}, true, landOf(mine)},
        {"the workplace is unlocked already",
         [this, mine] { game->getBuildingUnlockDic()->setObject(engine::String::create("x"), std::to_string(mine)); }, false, 0},
        {"another clone here splices a job of that workplace",
         [this, circuitDesigner] { padClone(0, 2)->setExpectedProfession(circuitDesigner); }, false, 0},
        {"a clone elsewhere splices one", [this, circuitDesigner] {
             Human* far = Human::createWithLocation({20, 20});
             building(1001, 20, 20)->getHumanSlot()->setObject(far, 1);
             far->setExpectedProfession(circuitDesigner);
         }, true, landOf(mine)},
        {"a clone here splices a job of another workplace",
         [this] { padClone(0, 3)->setExpectedProfession(game->ReturnJobTypeNumber("Plumber")); }, true, landOf(mine)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Renews the whole game between cases, since an unlocked building or a splicing clone
        // would otherwise carry over into the next one. The set-up functions reach the game
        // through the fixture when they are called, so they work on the new game, and the numbers
        // captured with them are plain values that outlast the old one.
        TearDown();
        SetUp();
        c.setUp();
        SpliceInfo* open = openLab();
        ASSERT_NE(open, nullptr);
        pickPair(open, mayor, mechanic);
        EXPECT_EQ(open->getSpliceOK(), engineer);
        EXPECT_TRUE(open->getNeedsLand()) << "a new result is always checked";
        // Two different answers: the lab's flag stays true for a new result even where the land
        // comes to 0, while the rule tells whether land is really required.
        EXPECT_EQ(SpliceRules::landFor(engineer, pad).needed, c.needed);
        EXPECT_EQ(open->getLandRequired(), c.land);
        EXPECT_EQ(landText(), "LAND REQUIRED: " + std::to_string(c.land));
    }
}

TEST_F(SpliceMatchTest, ARediscoveryNeedsNoLandAndReservesNone)
{
    know(engineer);
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    pickPair(open, mechanic, mayor);
    EXPECT_EQ(open->getSpliceOK(), engineer);
    EXPECT_EQ(preview(), "Splice_OldCombo.png");
    EXPECT_FALSE(open->getNeedsLand());
    EXPECT_EQ(landText(), "LAND REQUIRED: 0");
    EXPECT_EQ(open->getLandColor(), (engine::Color3B{255, 255, 255}));
    // Read just before the press, so that the comparison covers only what the button does.
    const int pending = game->getPendingTerrainForFreeBuilding();
    pressSplice();
    EXPECT_EQ(blank->getExpectedProfession(), engineer);
    EXPECT_EQ(game->getPendingTerrainForFreeBuilding(), pending);
}

TEST_F(SpliceMatchTest, TheSpliceButtonStartsTheSpliceReservingTheLandOnce)
{
    // Counts the notices as well as checking the amount, so that a change announced twice is
    // caught even when the total comes out right.
    int landChanges = 0;
    auto* listener = engine::Node::create();
    engine::NotificationCenter::getInstance().addObserver(listener, [&landChanges](engine::Ref*) { ++landChanges; },
                                                          "terrainCountChange");
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    pick(0, "ADMINISTRAT..", "MAYOR");
    pick(1, "TECHNICAL", "MECHANIC");
    // Kept in a local because the lab is gone after the press and can no longer be asked.
    const int land = open->getLandRequired();
    ASSERT_GT(land, 0);
    const int pending = game->getPendingTerrainForFreeBuilding();
    pressSplice();
    engine::NotificationCenter::getInstance().removeObserver(listener, "terrainCountChange");

    EXPECT_EQ(game->getPendingTerrainForFreeBuilding(), pending + land);
    EXPECT_EQ(landChanges, 1);
    EXPECT_EQ(timesPlayed("extra_05.mp3"), 1);
    EXPECT_EQ(blank->getExpectedProfession(), engineer);
    EXPECT_GT(blank->getBuildTime(), 0);
    EXPECT_EQ(lab(), nullptr) << "the lab gives way to the splice's progress";
}

TEST_F(SpliceMatchTest, AJobAlreadyBeingSplicedIsRefusedWithNothingChanged)
{
    Human* other = padClone(0, 2);
    other->setExpectedProfession(engineer);
    // Even land short does not come into it.
    setLandLimit(game->getExpandTerrainPlist()->getFutureUsedTerrainResourced());
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    pickPair(open, mayor, mechanic);
    const int pending = game->getPendingTerrainForFreeBuilding();
    // Drops whatever was reported earlier, so the list afterwards holds only what the press
    // caused.
    alerts->messages.clear();
    pressSplice();
    EXPECT_EQ(alerts->messages, std::vector<std::string>{SpliceInfo::kAlreadySplicing});
    // Both reasons for a refusal are present here, and the missing banner shows that the splice
    // already under way is checked before the land.
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kNotEnoughLand), nullptr);
    EXPECT_EQ(game->getPendingTerrainForFreeBuilding(), pending);
    EXPECT_EQ(blank->getExpectedProfession(), 0);
    EXPECT_EQ(lab(), open);
    EXPECT_EQ(timesPlayed("extra_05.mp3"), 0);
}

TEST_F(SpliceMatchTest, ShortOfLandTheBannerShowsAndTheLabelBlinksBackToItsColour)
{
    // The limit is set to exactly the land already used or promised, which leaves nothing free, so
    // a result needing even one unit is too much.
    setLandLimit(game->getExpandTerrainPlist()->getFutureUsedTerrainResourced());
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    pickPair(open, mayor, mechanic);
    ASSERT_TRUE(open->getNeedsLand());
    EXPECT_FALSE(open->getEnoughLand());
    const engine::Color3B shown = open->getLandColor();
    EXPECT_EQ(shown, textcolour::kWarning) << "the land counter's colour at its limit";
    const int pending = game->getPendingTerrainForFreeBuilding();
    pressSplice();
    EXPECT_NE(city->getChildByTag(MainGameLayer::kNotEnoughLand), nullptr);
    EXPECT_EQ(game->getPendingTerrainForFreeBuilding(), pending);
    EXPECT_EQ(blank->getExpectedProfession(), 0);
    bool white = false;
    // The blink is sampled frame by frame, because a single look could fall between two flashes.
    // Once white has been seen it stays noted, and the loop runs long enough for the label to be
    // back in its warning colour.
    for (int frame = 0; frame < 150; ++frame) {
        step();
        white = white || open->getLandLabel()->getColor() == engine::Color3B{255, 255, 255};
    }
    EXPECT_TRUE(white) << "the label blinks";
    EXPECT_EQ(open->getLandLabel()->getColor(), shown);
}

TEST_F(SpliceMatchTest, NoCombinationMakesTheButtonDoNothing)
{
    SpliceInfo* open = openLab();
    ASSERT_NE(open, nullptr);
    pickPair(open, mayor, mayor);
    pickPair(open, mayor, clerk);
    EXPECT_EQ(open->getSpliceOK(), -1);
    EXPECT_EQ(preview(), "Splice_NoCombo.png");
    const int pending = game->getPendingTerrainForFreeBuilding();
    pressSplice();
    // Without a result the press is silent: the lab stays open, no land is set aside, and no alert
    // is raised either, unlike the refusal of a job already being spliced.
    EXPECT_EQ(lab(), open);
    EXPECT_EQ(blank->getExpectedProfession(), 0);
    EXPECT_EQ(game->getPendingTerrainForFreeBuilding(), pending);
    EXPECT_TRUE(alerts->messages.empty());
}

} // namespace
