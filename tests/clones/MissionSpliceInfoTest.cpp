// The mission splicing lab as the mission screen opens it: a child (tag 45)
// of a popup that is its MissionSpliceTarget, here a small host standing in
// for the mission screen. The player picks the asked job's parents among the
// discovered jobs, in either order; a right pick is reported to the host,
// which takes the lab away, and changes no clone, currency or land. The
// rules alone are in MissionSpliceRulesTest.

#include "SpliceInfoTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "clones/MissionSpliceInfo.h"
#include "clones/MissionSpliceRules.h"
#include "clones/MissionSpliceTarget.h"
#include "ui/CityScreen.h"
#include "state/SharedData.h"

#include <utility>
#include <vector>

namespace {

// The opener's side of the lab, as the mission screen has it: told of the
// formula found, going back (which takes the lab away) and closing.
class MissionHost : public PopupUIBase, public MissionSpliceTarget {
public:
    static MissionHost* create() { return createInitialised<MissionHost>(9, false, nullptr); }
    using PopupUIBase::initPopup;
    // Keeps each report as a (job, cell) pair in order of arrival, so a test can check both what
    // was reported and how many times.
    void refreshSlotWithClone(int job, int cell) override { reported.emplace_back(job, cell); }
    void backToPrevScreen() override
    {
        // The count comes before the removal. Once the tag is gone missionLab() answers null, and
        // a lab pointer a test still holds must not be used again.
        ++backs;
        removeChildByTag(CityScreen::kSpliceScreenTag);
    }
    void closeSelf() override
    {
        // Counted before the base class runs its close, so the count does not depend on what that
        // close does to the host.
        ++closes;
        PopupUIBase::closeSelf();
    }
    std::vector<std::pair<int, int>> reported;
    int backs = 0;
    int closes = 0;
};

// Puts a fresh host on the city for each test and opens labs under it by tag. The helpers look the
// lab up anew on each call instead of storing it, as the host can take it away at any moment.
class MissionSpliceLabTest : public splicetest::SpliceLabTest {
protected:
    void SetUp() override
    {
        SpliceLabTest::SetUp();
        host = MissionHost::create();
        // A failed assert leaves SetUp with host still null, which is why TearDown tests it first.
        ASSERT_NE(host, nullptr);
        // Kept past its own close, for its counts.
        host->retain();
        city->addChild(host, CityScreen::kPopupZ);
    }
    // Undoes SetUp: the host leaves the city if no test has closed it already, then the reference
    // taken by retain() is given back, and the base fixture goes last.
    void TearDown() override
    {
        if (host) {
            if (host->getParent()) {
                host->removeFromParentAndCleanup(true);
            }
            host->release();
        }
        SpliceLabTest::TearDown();
    }
    // Creates the lab for the job and cell, hangs it on the host under the splice tag and lets a
    // moment pass. The result is looked up by tag, so null means that creation failed or that the
    // lab did not stay on the host.
    MissionSpliceInfo* openMissionLab(int job, int cell)
    {
        MissionSpliceInfo* open =
            MissionSpliceInfo::createPopup(MissionSpliceInfo::kLabType, true, nullptr, job, cell);
        EXPECT_NE(open, nullptr);
        if (open) {
            host->addChild(open, 9, CityScreen::kSpliceScreenTag);
        }
        step(0.1);
        return missionLab();
    }
    MissionSpliceInfo* missionLab() const
    {
        return dynamic_cast<MissionSpliceInfo*>(host->getChildByTag(CityScreen::kSpliceScreenTag));
    }
    // Texts of one side's rows in list order: side 0 is the left and 1 the right, `jobs` picks the
    // job list over the category list. A lab must be open, since missionLab() is used unchecked.
    std::vector<std::string> rowTexts(int side, bool jobs) const
    {
        std::vector<std::string> out;
        for (engine::MenuItemSprite* r : missionLab()->rowsOf(side, jobs)) {
            out.push_back(textOf(r));
        }
        return out;
    }
    // Presses the first row that has this text and is on screen, then returns at once without
    // touching the row list again. False means no such row could be tapped.
    bool tapLabRow(int side, bool jobs, const std::string& text)
    {
        for (engine::MenuItemSprite* r : missionLab()->rowsOf(side, jobs)) {
            if (textOf(r) == text && shownOnScreen(r)) {
                press(r);
                return true;
            }
        }
        return false;
    }
    // Picks a job as a player does, category first and then the job in the list it opens. A failed
    // assert ends this helper but not the calling test.
    void pickIn(int side, const std::string& category, const std::string& job)
    {
        ASSERT_TRUE(tapLabRow(side, false, category)) << category;
        ASSERT_TRUE(tapLabRow(side, true, job)) << job;
    }
    std::string missionPreview() const { return missionLab()->getSpliceSprite()->getPictureName(); }
    // Looks at direct children only and wants the whole text equal, so a label nested deeper is
    // not found.
    static bool showsText(const engine::Node* node, const std::string& text)
    {
        for (engine::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child); label && label->getString() == text) {
                return true;
            }
        }
        return false;
    }

    MissionHost* host = nullptr;
};

TEST_F(MissionSpliceLabTest, OpensOnTheDerivedPageWithItsGoalAndItsAlert)
{
    MissionSpliceInfo* open = openMissionLab(engineer, 4);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(game->getCurrentUIPage(), toInt(UIPage::DerivedSpliceLab));
    EXPECT_EQ(open->getTargetJob(), engineer);
    EXPECT_EQ(open->getRequirementIndex(), 4);
    EXPECT_TRUE(showsText(open, "MISSION: CREATE ENGINEER"));
    EXPECT_TRUE(said("HELP ZENARA CORP. REMEMBER THE FORMULA!"));
    EXPECT_EQ(missionPreview(), "Splice_NoCombo.png");
    // No category is dimmed or held back: every unlocked one, in order.
    const std::vector<std::string> categories = rowTexts(0, false);
    EXPECT_FALSE(categories.empty());
    EXPECT_EQ(categories, rowTexts(1, false));
    for (engine::MenuItemSprite* r : open->rowsOf(0, false)) {
        EXPECT_EQ(r->getNormalImage()->getOpacity(), 255) << textOf(r);
    }
}

TEST_F(MissionSpliceLabTest, ARightPickEitherWayRoundIsReportedAndChangesNothingElse)
{
    // The second round swaps the sides in the same game, so the values to compare are read afresh
    // each time: backs goes from 0 to 1, then from 1 to 2.
    for (bool mayorLeft : {true, false}) {
        host->reported.clear();
        const int backs = host->backs;
        const double money = game->getMoney();
        const int bux = game->getBux();
        const int found = static_cast<int>(game->jobsUnlockDic->count());
        const int blankJob = blank->getProfession();
        const int blankExpected = blank->getExpectedProfession();
        const int futureLand = game->getExpandTerrainPlist()->getFutureUsedTerrainResourced();
        const long extras = timesPlayed("extra_05.mp3");

        MissionSpliceInfo* open = openMissionLab(engineer, 4);
        ASSERT_NE(open, nullptr);
        pickIn(0, mayorLeft ? "ADMINISTRA.." : "TECHNICAL", mayorLeft ? "MAYOR" : "MECHANIC");
        // One side picked is not yet a match; the job number appears only with the second parent.
        EXPECT_EQ(open->getSpliceOK(), -1);
        pickIn(1, mayorLeft ? "TECHNICAL" : "ADMINISTRA..", mayorLeft ? "MECHANIC" : "MAYOR");
        EXPECT_EQ(open->getSpliceOK(), engineer);
        EXPECT_EQ(missionPreview(), "Splice_NewCombo.png");
        EXPECT_EQ(open->getLandLabel(), nullptr);

        press(open->getSpliceButtonItem());
        step(0.1);
        // Equality with a one-entry list also rules out a double report.
        EXPECT_EQ(host->reported, (std::vector<std::pair<int, int>>{{engineer, 4}}));
        EXPECT_EQ(host->backs, backs + 1);
        EXPECT_EQ(missionLab(), nullptr);
        EXPECT_EQ(timesPlayed("extra_05.mp3"), extras + 1);
        EXPECT_DOUBLE_EQ(game->getMoney(), money);
        EXPECT_EQ(game->getBux(), bux);
        EXPECT_EQ(static_cast<int>(game->jobsUnlockDic->count()), found);
        EXPECT_EQ(blank->getProfession(), blankJob);
        EXPECT_EQ(blank->getExpectedProfession(), blankExpected);
        EXPECT_FALSE(SpliceRules::isSplicing(blank));
        EXPECT_EQ(game->getExpandTerrainPlist()->getFutureUsedTerrainResourced(), futureLand);
    }
}

TEST_F(MissionSpliceLabTest, AWrongPickShowsNoComboAndItsButtonDoesNothing)
{
    MissionSpliceInfo* open = openMissionLab(engineer, 2);
    ASSERT_NE(open, nullptr);
    // The same parent on both sides: each pick is valid alone, but the pair is not the engineer's.
    pickIn(0, "ADMINISTRA..", "MAYOR");
    pickIn(1, "ADMINISTRA..", "MAYOR");
    EXPECT_EQ(open->getSpliceOK(), -1);
    EXPECT_EQ(missionPreview(), "Splice_NoCombo.png");
    press(open->getSpliceButtonItem());
    step(0.1);
    EXPECT_TRUE(host->reported.empty());
    EXPECT_EQ(host->backs, 0);
    // The same lab object is still open, so the press neither closed nor replaced it.
    EXPECT_EQ(missionLab(), open);
}

TEST_F(MissionSpliceLabTest, OnlyDiscoveredJobsAreListed)
{
    ASSERT_NE(openMissionLab(engineer, 1), nullptr);
    ASSERT_TRUE(tapLabRow(0, false, "TECHNICAL"));
    // The BACK row, then the technical jobs found: the mechanic only, so the
    // engineer itself (undiscovered) is not offered.
    EXPECT_EQ(rowTexts(0, true), (std::vector<std::string>{"BACK", "MECHANIC"}));
}

TEST_F(MissionSpliceLabTest, BackAndCloseAreTheOpeners)
{
    MissionSpliceInfo* open = openMissionLab(engineer, 1);
    ASSERT_NE(open, nullptr);
    open->backToPrevScreen();
    step(0.1);
    EXPECT_EQ(host->backs, 1);
    EXPECT_EQ(missionLab(), nullptr);

    // The first lab went with the back step, so a new one is opened on the same host.
    open = openMissionLab(engineer, 1);
    ASSERT_NE(open, nullptr);
    // Closing the lab closes its host too. The host's count and parent can still be read
    // afterwards because SetUp retained it.
    open->closeSelf();
    step(1);
    EXPECT_EQ(host->closes, 1);
    EXPECT_EQ(host->getParent(), nullptr);
}

} // namespace
