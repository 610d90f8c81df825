// The building popup's work button with its WORKING/IDLE bar and
// countdown, the STATS figures, the MORE and ABOUT panels and the legal
// links.

#include "BuildingInfoTestSupport.h"

#include "city/TreeCollectiblePlist.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "state/Constants.h"
#include "state/Utilities.h"
#include "state/ValueBox.h"

#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

namespace {

constexpr int kQuillStamp = 5; // 4 slots
constexpr int kArrivalCenter = 60;
constexpr int kMinistryOfLove = 96;

class BuildingInfoStimulateTest : public binfotest::BuildingInfoTest {
protected:
    // A drawn, finished workplace with `workers` of its `slots` filled.
    Terrain* workplace(int workers, int slots, float x = 20)
    {
        // Cells are placed along one row, and x lets a test build a second office beside an
        // earlier one instead of reusing its cell.
        Terrain* office = builtAt(x, 20, kQuillStamp);
        office->AddBuilding();
        office->setWorkerSlot(slots);
        for (int i = 0; i < workers; ++i) {
            // Clones go into slots 0 up to workers - 1, so the remaining slots stay empty. For
            // workers = 2 and slots = 4, the occupancy reads 2/4.
            Human* worker = putClone(office, i);
            worker->setLevel(1);
            worker->setProfession(5);
            worker->setBody("Male1.png");
            worker->setMale(true);
        }
        // The rate is set by hand to one unit per worker; it is not derived from the clones just
        // added.
        office->setTotalProductionRate(workers);
        return office;
    }
    std::string barPicture(BuildingInfo* info) const
    {
        for (engine::Node* child : info->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            // The bar is recognised by its picture, as one of two file names. An empty result
            // means that neither state is on display, which fails a comparison with either name.
            if (sprite && (sprite->getPictureName() == "working.png" || sprite->getPictureName() == "Idle.png")) {
                return sprite->getPictureName();
            }
        }
        return std::string();
    }
    std::string barText(BuildingInfo* info) const
    {
        return labelText(info->getChildByTag(BuildingInfo::WORK_STATUS_LABEL_TAG));
    }
    engine::Node* panelLineAt(BuildingInfo* info, float y) const
    {
        for (engine::Node* child : info->getPagePanel()->getChildren()) {
            // These lines are told apart by position alone, compared exactly. Moving a line in the
            // panel makes this return null, so the offsets in the tests have to move with the
            // layout.
            if (dynamic_cast<engine::LabelTTF*>(child) && child->getPosition() == info->getCenter() + engine::Point(0, y)) {
                return child;
            }
        }
        return nullptr;
    }
    std::string timerText(BuildingInfo* info) const
    {
        for (engine::Node* child : info->getChildren()) {
            if (dynamic_cast<engine::LabelTTF*>(child) &&
                child->getPosition() == info->getCenter() + engine::Point(0, -176)) {
                return labelText(child);
            }
        }
        // A missing countdown must differ from one that is present but blank, because an idle
        // popup keeps its label and shows a single space in it.
        return "(none)";
    }
    // Expected times pass through the game's own conversion, so the tests check which number is
    // shown and leave its format to that function.
    static std::string time(int seconds) { return SharedData::ConvertTimeToString(seconds)->getStdString(); }
};

TEST_F(BuildingInfoStimulateTest, WorkStartsTheCycleAndTheBarCountsItDown)
{
    Terrain* office = workplace(1, 4);
    BuildingInfo* info = openOn(office);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(barPicture(info), "Idle.png");
    EXPECT_EQ(barText(info), "IDLE");
    engine::MenuItem* work = info->bottomButton(BuildingInfo::WORK_TAG);
    ASSERT_NE(work, nullptr);
    // The caption carries the same tag as the button it sits in, hence the second lookup with
    // WORK_TAG on the button itself.
    engine::Node* caption = work->getChildByTag(BuildingInfo::WORK_TAG);
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->isVisible());

    press(work);
    const int full = game()->ReturnStimulateTimerForTerrain(office);
    // The cycle must be longer than 3 seconds, because the test later cuts it down to 3 and relies
    // on this being a running cycle that was shortened.
    ASSERT_GT(full, 3);
    EXPECT_EQ(office->getStimulateTimer(), full);
    EXPECT_EQ(barPicture(info), "working.png");
    EXPECT_EQ(barText(info), "WORKING");
    EXPECT_FALSE(caption->isVisible());
    EXPECT_TRUE(work->isSelected());
    EXPECT_EQ(timerText(info), time(full));

    // A second tap while it works starts nothing more.
    press(work);
    EXPECT_EQ(office->getStimulateTimer(), full);

    // The cell counts its cycle down; the popup shows each second of it.
    office->setStimulateTimer(3);
    step(1);
    // The popup reads the cell once a second, so it may be a tick behind.
    const int left = office->getStimulateTimer();
    EXPECT_GT(left, 0);
    EXPECT_TRUE(timerText(info) == time(left) || timerText(info) == time(left + 1)) << timerText(info);
    // Together with the step before, 4 seconds pass for a timer of 3. The spare second lets the
    // popup, which may lag a tick behind the cell, catch up and return to its idle look.
    step(3);
    EXPECT_EQ(office->getStimulateTimer(), 0);
    EXPECT_EQ(timerText(info), " ");
    EXPECT_EQ(barPicture(info), "Idle.png");
    EXPECT_EQ(barText(info), "IDLE");
    EXPECT_TRUE(caption->isVisible());
    EXPECT_FALSE(work->isSelected());
}

TEST_F(BuildingInfoStimulateTest, ATimerThatIsNotZeroBlocksWork)
{
    // Both signs are tried because zero is the one value that permits a start: -4 must block just
    // as 7 does, and neither may be altered by the attempt.
    for (int timer : {-4, 7}) {
        Terrain* office = workplace(1, 4);
        office->setStimulateTimer(timer);
        BuildingInfo* info = openOn(office);
        ASSERT_NE(info, nullptr);
        // The handler is called directly instead of pressing the button. The refusal therefore has
        // to come from the handler and cannot rest on the button being disabled.
        info->stimulateButton(info->bottomButton(BuildingInfo::WORK_TAG));
        EXPECT_EQ(office->getStimulateTimer(), timer) << timer;
        city->forceClosePopupLayer();
        step(0.5);
    }
}

TEST_F(BuildingInfoStimulateTest, StatsShowProductionOccupancyMultiplierAndWorkingTime)
{
    struct Case {
        int workers;
        bool workaholic;
        bool techSupport;
        float x;
    };
    // The order matters. The first case has a full office and records no tech support; the second
    // records it in the game's built dictionary, where it stays. Swapped, the first case would no
    // longer reach the upgrade warning.
    for (const Case& test : {Case{4, false, false, 20}, Case{2, true, true, 24}}) {
        Terrain* office = workplace(test.workers, 4, test.x);
        office->setWorkaholicEffect(test.workaholic);
        if (test.techSupport) {
            game()->getBuiltDict()->setObject(ValueBox::valueWithValue({40, 40}), building::IT_SERVICE);
        }
        BuildingInfo* info = openOn(office);
        ASSERT_NE(info, nullptr);
        press(info->bottomButton(BuildingInfo::STATS_TAG));
        ASSERT_EQ(info->getCurrentPage(), BuildingInfo::STATS_PAGE);
        ASSERT_NE(info->getPagePanel(), nullptr);

        char production[64];
        std::snprintf(production, sizeof production, "PRODUCTION: %i CPS", office->getIncomePerSecond());
        EXPECT_EQ(labelText(info->getPagePanel()->getChildByTag(BuildingInfo::PRODUCTION_LABEL_TAG)), production);
        EXPECT_EQ(info->getIncomeString(), production);
        engine::Node* occupancy = panelLineAt(info, 115);
        EXPECT_EQ(labelText(occupancy), std::to_string(test.workers) + "/4");
        // Comparing two truth values covers both directions: 4/4 has to be green, and 2/4 must
        // have some other colour.
        EXPECT_EQ(occupancy->getColor() == engine::Color3B(0, 255, 0), test.workers == 4);
        EXPECT_EQ(labelText(panelLineAt(info, 70)), "1");
        engine::Node* working = info->getPagePanel()->getChildByTag(BuildingInfo::WORKING_TIME_LABEL_TAG);
        // The workaholic effect is shown as a suffix, and the time itself is not doubled. A cycle
        // that reads T for an ordinary office reads "T x2" here, in green either way.
        EXPECT_EQ(labelText(working),
                  time(game()->ReturnStimulateTimerForTerrain(office)) + (test.workaholic ? " x2" : ""));
        EXPECT_EQ(working->getColor(), engine::Color3B(0, 255, 0));
        const bool needsTechSupport =
            findText(info->getPagePanel(), "'TECH SUPPORT' REQUIRED TO UPGRADE BUILDING") != nullptr;
        // The warning must be present exactly when the service is not built. The game is asked
        // again here, so the check follows its real state and not the flag of the case.
        EXPECT_EQ(needsTechSupport, !game()->isITServiceBuilt()) << test.workers;
        city->forceClosePopupLayer();
        step(0.5);
    }
}

TEST_F(BuildingInfoStimulateTest, TheMultiplierDoublesForAFullBankedBuildingAndAGrowthBubble)
{
    const engine::Color3B white{255, 255, 255};
    const engine::Color3B green{0, 255, 0};
    const engine::Color3B yellow{255, 255, 0};
    struct Case {
        bool bank, full, bubble;
        std::string text;
        engine::Color3B colour;
    };
    // Without a bank nothing counts: full and bubble together still give a plain white 3. With
    // one, a full building adds x2 in green and a bubble adds x2 in yellow. Both add up to "3 x2
    // x2", and yellow wins.
    const Case cases[] = {
        {false, true, true, "3", white},      {false, false, false, "3", white}, {true, false, false, "3", white},
        {true, true, false, "3 x2", green},   {true, true, true, "3 x2 x2", yellow},
        {true, false, true, "3 x2", yellow},
    };
    for (const Case& test : cases) {
        const BuildingInfo::MultiplierText shown = BuildingInfo::multiplierText("3", test.bank, test.full, test.bubble);
        // On failure the three flags are printed as digits in the order bank, full, bubble, so 101
        // means a bank and a bubble in a building that is not full.
        EXPECT_EQ(shown.text, test.text) << test.bank << test.full << test.bubble;
        EXPECT_EQ(shown.colour, test.colour) << test.bank << test.full << test.bubble;
    }
}

TEST_F(BuildingInfoStimulateTest, TheCentreAndTheMinistryOfLoveHaveNoStats)
{
    const std::pair<int, const char*> cases[] = {
        {kArrivalCenter, "THE ARRIVAL CENTER HAS NO STATS."},
        {kMinistryOfLove, "COMING SOON"},
    };
    for (const auto& [type, opening] : cases) {
        Terrain* cell = builtAt(20, 20, type);
        putClone(cell, 0)->setBody("Male1.png");
        BuildingInfo* info = openOn(cell);
        ASSERT_NE(info, nullptr);
        info->changePage();
        ASSERT_EQ(info->getCurrentPage(), BuildingInfo::STATS_PAGE);
        // One child means the sentence replaces the figures entirely instead of standing among
        // them.
        ASSERT_EQ(info->getPagePanel()->getChildren().size(), 1u) << type;
        const std::string text = labelText(info->getPagePanel()->getChildren()[0]);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test. The rest of the sentence may change freely.
        EXPECT_EQ(text.rfind(opening, 0), 0u) << text;
        EXPECT_EQ(info->getPagePanel()->getChildren()[0]->getPosition(), info->getCenter() + engine::Point(0, -50));
        city->forceClosePopupLayer();
        step(0.5);
    }
}

TEST_F(BuildingInfoStimulateTest, StatsThenMoreThenBackSwapThePanels)
{
    Terrain* office = workplace(1, 4);
    BuildingInfo* info = openOn(office);
    ASSERT_NE(info, nullptr);
    press(info->bottomButton(BuildingInfo::STATS_TAG));
    EXPECT_NE(findText(info, "OCCUPANCY:"), nullptr);
    press(info->bottomButton(BuildingInfo::STATS_TAG));
    ASSERT_EQ(info->getCurrentPage(), BuildingInfo::MORE_PAGE);
    EXPECT_EQ(findText(info, "OCCUPANCY:"), nullptr);
    // The building table is keyed by text, so "5" is the entry of kQuillStamp. The expected
    // description is taken from there, and the check that it is not empty keeps the searches below
    // meaningful.
    auto* entry = engine::dynamicCast<engine::Dictionary>(game()->getBuildingDictionary()->objectForKey("5"));
    const std::string more = Utilities::getValueSafely(entry, "MORE Description");
    ASSERT_FALSE(more.empty());
    EXPECT_NE(findText(info->getPagePanel(), more), nullptr);
    press(info->getBackBtn()->getChildByTag(PopupUIBase::kBackItemTag));
    EXPECT_EQ(info->getCurrentPage(), BuildingInfo::STATS_PAGE);
    EXPECT_NE(findText(info, "OCCUPANCY:"), nullptr);
    // The whole popup is searched, not just the current panel, so an old panel left behind under
    // the new one would be noticed.
    EXPECT_EQ(findText(info, more), nullptr);
}

TEST_F(BuildingInfoStimulateTest, AboutOffersTheThreeLegalPages)
{
    Terrain* office = workplace(1, 4);
    BuildingInfo* info = openOn(office);
    ASSERT_NE(info, nullptr);
    info->createAboutPanel();
    int shown = 0;
    for (const char* title : {"TERMS OF SERVICE", "PRIVACY AND COOKIE POLICY", "EULA"}) {
        shown += findText(info->getPagePanel(), title) != nullptr;
    }
    EXPECT_EQ(shown, 3);
    ASSERT_TRUE(tapText("PRIVACY AND COOKIE POLICY"));
    bool sent = false;
    // Opening a link shows up as a message to the casing. The link sits inside the JSON
    // parameters, hence a substring search; the index 1 is the privacy page, matching the title
    // tapped above. With several messages the last one decides.
    for (const auto& message : casing.messagesNamed("openURL")) {
        {
            sent = message.paramsJson.find(BuildingInfo::legalLink(1, constants::EN_MO)) != std::string::npos;
        }
    }
    EXPECT_TRUE(sent);
}

TEST_F(BuildingInfoStimulateTest, LegalLinksFollowTheCatalogue)
{
    const std::string base = BuildingInfo::legalPagesBase();
    // The expected ending has nine characters. Its final slash matters because the tails below are
    // appended to the base with nothing in between.
    EXPECT_EQ(base.substr(base.size() - 9), "legalapp/");
    // The tag picks the folder and the platform part, and the catalogue picks the language. Mostly
    // its name is used as it stands, but pt_BR becomes br, zh_CN becomes sc, zh_TW becomes zh, and
    // the unknown xx falls back to en. The unknown tag 7 keeps just country and language: US/fr/.
    const std::tuple<int, const char*, std::string> cases[] = {
        {0, "en.mo", "WEBTERMS/US/en/PC/"},     {1, "pt_BR.mo", "WEBPRIVACY/US/br/PC/"},
        {2, "zh_CN.mo", "mobileeula/US/sc/OTHER/"}, {2, "zh_TW.mo", "mobileeula/US/zh/OTHER/"},
        {0, "ru.mo", "WEBTERMS/US/ru/PC/"},     {1, "xx.mo", "WEBPRIVACY/US/en/PC/"},
        {7, "fr.mo", "US/fr/"},
    };
    for (const auto& [tag, catalogue, tail] : cases) {
        EXPECT_EQ(BuildingInfo::legalLink(tag, catalogue), base + tail) << tag << " " << catalogue;
    }
}

TEST_F(BuildingInfoStimulateTest, TheTwoSwitchesFlipTheirSettings)
{
    Terrain* office = workplace(1, 4);
    BuildingInfo* info = openOn(office);
    ASSERT_NE(info, nullptr);
    // The old values are read first so that the test holds whatever the defaults are. Each call
    // must also leave the other setting alone, or one of the two comparisons would fail.
    const bool hearts = game()->getUseHeartForStimulate();
    const bool truncate = game()->getTruncateMoney();
    info->toggleStimulateIcon();
    info->toggleTruncateMoney();
    EXPECT_EQ(game()->getUseHeartForStimulate(), !hearts);
    EXPECT_EQ(game()->getTruncateMoney(), !truncate);
    EXPECT_EQ(timesPlayed("tap_03.mp3"), 2);
}

} // namespace
