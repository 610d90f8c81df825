// The secret hideout's list of hidden jobs: which rows are named, locked or
// green, the two pages with their numbers and arrows, the narrator's first
// visit, and the road to it from the hideout's building popup.

#include "city/BuildingInfoTestSupport.h"

#include "clones/SecretJobInfo.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Bool.h"
#include "engine/base/Clock.h"
#include "engine/render/Image.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "progression/MissionSystem.h"
#include "ui/DropdownUI.h"
#include "state/Constants.h"
#include "state/JobFound.h"
#include "state/Queue.h"
#include "state/Utilities.h"

#include <string>
#include <vector>

namespace {

// Drives the hidden jobs popup inside a running city. Each test first seeds the shared game state
// (done missions, job records, the first-visit flag), then opens the popup by its id and reads its
// row labels, arrows and page number. Unless the flag is seeded, the popup opens on a narration
// whose three banners have to be answered before the list can be used. The screenshot tests at the
// end reuse the same helpers and look for row colours in the rendered picture.
constexpr int kHideout = 95;
// Row k of page 1 holds job kFirstJob + k - 1, so row 1 is job 227 and row 14 is job 240. Page 2
// does not continue this run: its row k is job 259 + k.
constexpr int kFirstJob = 227;

class SecretJobInfoTest : public binfotest::BuildingInfoTest {
protected:
    // Writes straight into the dictionary of done missions, keyed by the mission's own number, so
    // a test can have mission 10 done without mission 9.
    static void markMissionDone(int mission)
    {
        game()->getMissionSys()->getUniqueDoneDict()->setObject(engine::Integer::create(1), mission);
    }
    static void discover(int job)
    {
        // The record of job n sits under key n - 1: job 228 goes in at key 227. Keyed by its own
        // number it would stand in the next job's place.
        game()->jobsUnlockDic->setObject(JobFound::createWithJobFound(job, -1), job - 1);
    }
    // Has to run before openList(), because the popup otherwise begins its narration and reports
    // page 17 instead of 24.
    static void narratorSeen()
    {
        game()->getMiscSaveDictionary()->setObject(engine::Bool::create(true), SecretJobInfo::kFirstTimeKey);
    }
    // The ASSERT macros return without a value, so they cannot be used in this helper; each test
    // checks the pointer itself.
    SecretJobInfo* openList()
    {
        open(SecretJobInfo::kPopupId);
        return shown<SecretJobInfo>();
    }
    // The name a row shows for a job of page 1.
    static std::string shownName(int job)
    {
        return Utilities::toUpperCopy(game()->ReturnJobName(job)->getStdString());
    }
    static std::string rowText(const SecretJobInfo* list, int k)
    {
        const engine::LabelTTF* row = list->rowLabel(k);
        // A missing row gives a text that no expectation asks for, so the test fails with a
        // readable message instead of reading through a null pointer.
        return row ? row->getString() : std::string("<no row>");
    }
    DropdownUI* narratorBanner(SecretJobInfo* list) const
    {
        // Null when no child carries the tag as well as when the child is of another type. The
        // tests take null to mean that the narration is over or never began.
        return dynamic_cast<DropdownUI*>(list->getChildByTag(SecretJobInfo::kBannerTag));
    }
    void answerBanner(SecretJobInfo* list)
    {
        DropdownUI* banner = narratorBanner(list);
        // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test
        // carries on with its next line.
        ASSERT_NE(banner, nullptr);
        banner->clickedYesButton();
        // Gives the popup time to put up the next banner, or to end the narration, before the
        // caller looks again.
        step(0.1);
    }
};

TEST_F(SecretJobInfoTest, BeforeMissionNineOnlyTheFirstFourJobsAreNamed)
{
    narratorSeen();
    SecretJobInfo* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(page(), 24);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rowText(list, k), std::to_string(k) + ". " + shownName(kFirstJob + k - 1));
        EXPECT_EQ(list->rowLabel(k)->getOpacity(), 255);
    }
    // These ten rows cover two groups, jobs 231 to 235 and 236 to 240, each waiting for a mission
    // of its own.
    for (int k = 5; k <= 14; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rowText(list, k), std::to_string(k) + ". LOCKED");
        EXPECT_EQ(list->rowLabel(k)->getOpacity(), SecretJobInfo::kLockedOpacity);
    }
}

// One cutoff row can only describe lists whose named rows run unbroken from the top. Mission 10
// without mission 9 names rows 1 to 4 and 10 to 14, which is why it has a separate test.
struct GroupCase {
    const char* name;
    std::vector<int> missions;
    int lastNamedRow; // rows after it read "LOCKED"
};

class SecretGroupTest : public SecretJobInfoTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(SecretGroupTest, EachMissionNamesItsGroup)
{
    for (const int mission : GetParam().missions) {
        markMissionDone(mission);
    }
    narratorSeen();
    SecretJobInfo* list = openList();
    ASSERT_NE(list, nullptr);
    for (int k = 1; k <= 14; ++k) {
        SCOPED_TRACE(k);
        // With a cutoff of 9, row 9 (job 235) must show its name and row 10 (job 236) must read
        // "10. LOCKED".
        const bool named = k <= GetParam().lastNamedRow;
        EXPECT_EQ(rowText(list, k), std::to_string(k) + ". " + (named ? shownName(kFirstJob + k - 1) : "LOCKED"));
    }
}

// The lambda makes each case's name the suffix of its test's name, so the names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Missions, SecretGroupTest,
                         ::testing::Values(GroupCase{"None", {}, 4}, GroupCase{"Nine", {9}, 9},
                                           GroupCase{"NineAndTen", {9, 10}, 14},
                                           GroupCase{"UnrelatedMission", {8, 53}, 4}),
                         [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(SecretJobInfoTest, TenWithoutNineNamesOnlyTheThirdGroup)
{
    markMissionDone(10);
    narratorSeen();
    SecretJobInfo* list = openList();
    ASSERT_NE(list, nullptr);
    // Rows 5 and 9 are the two ends of the group that mission 9 names. Row 10 is job 227 + 10 - 1
    // = 236, the first of the group that mission 10 names.
    EXPECT_EQ(rowText(list, 5), "5. LOCKED");
    EXPECT_EQ(rowText(list, 9), "9. LOCKED");
    EXPECT_EQ(rowText(list, 10), "10. " + shownName(236));
}

TEST_F(SecretJobInfoTest, DiscoveredJobsAreGreenEvenWhileLocked)
{
    discover(228); // named
    discover(233); // its group still locked
    narratorSeen();
    SecretJobInfo* list = openList();
    ASSERT_NE(list, nullptr);
    const engine::Color3B green(0, 255, 0);
    const engine::Color3B white(255, 255, 255);
    // Job 228 is row 2 and job 233 is row 7, counting from 227 in row 1.
    EXPECT_EQ(list->rowLabel(2)->getColor(), green);
    EXPECT_EQ(rowText(list, 7), "7. LOCKED");
    EXPECT_EQ(list->rowLabel(7)->getColor(), green);
    EXPECT_EQ(list->rowLabel(1)->getColor(), white);
    // Row 8 belongs to the same locked group as row 7 but has no record, so the colour must come
    // from the record and not from the lock.
    EXPECT_EQ(list->rowLabel(8)->getColor(), white);
}

TEST_F(SecretJobInfoTest, PageTwoGoesOnFromFifteenAndPageOneIsRebuiltOnTheWayBack)
{
    narratorSeen();
    SecretJobInfo* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getPageLabel()->getString(), "1/2");
    EXPECT_TRUE(list->getNextPageMenu()->isVisible());
    EXPECT_FALSE(list->getPreviousPageMenu()->isVisible());

    press(list->getNextPageMenu()->getChildren().front());
    EXPECT_EQ(list->getCurrentPage(), 2);
    EXPECT_EQ(list->getPageLabel()->getString(), "2/2");
    EXPECT_FALSE(list->getNextPageMenu()->isVisible());
    EXPECT_TRUE(list->getPreviousPageMenu()->isVisible());
    // The numbering runs on over the pages: row 1 reads "15." and row 5 reads "19.", the last
    // entry of the list.
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rowText(list, k), std::to_string(14 + k) + ". LOCKED");
    }
    // The unused rows must still exist and be blank. A removed label would give "<no row>", and a
    // label that was not refreshed would keep its text from page 1.
    for (int k = 6; k <= 14; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rowText(list, k), "");
    }

    press(list->getPreviousPageMenu()->getChildren().front());
    EXPECT_EQ(list->getCurrentPage(), 1);
    EXPECT_EQ(list->getPageLabel()->getString(), "1/2");
    EXPECT_TRUE(list->getNextPageMenu()->isVisible());
    EXPECT_FALSE(list->getPreviousPageMenu()->isVisible());
    for (int k = 1; k <= 14; ++k) {
        SCOPED_TRACE(k);
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the row begins with its number. The row's name is left out of the comparison.
        EXPECT_EQ(rowText(list, k).rfind(std::to_string(k) + ". ", 0), 0u) << rowText(list, k);
    }
}

TEST_F(SecretJobInfoTest, MissionFiftyThreeNamesPageTwoAsTheTableWritesIt)
{
    markMissionDone(53);
    discover(262);
    narratorSeen();
    SecretJobInfo* list = openList();
    ASSERT_NE(list, nullptr);
    // Calls the page methods directly, without the arrows, since the arrow is hidden on the last
    // page and could not be used to ask for a page too many.
    list->goNextPage();
    list->goNextPage(); // already on the last page: stays
    EXPECT_EQ(list->getCurrentPage(), 2);
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        // Row 1 is job 260 and row 5 is job 264, while the printed numbers go from 15 to 19.
        EXPECT_EQ(rowText(list, k), std::to_string(14 + k) + ". " + shownName(259 + k));
        EXPECT_EQ(list->rowLabel(k)->getOpacity(), 255);
    }
    // Job 262, discovered above, is row 3 here: 259 + 3.
    EXPECT_EQ(list->rowLabel(3)->getColor(), engine::Color3B(0, 255, 0));
    // The second call comes when page 1 is already showing and must change nothing.
    list->goPreviousPage();
    list->goPreviousPage();
    EXPECT_EQ(list->getCurrentPage(), 1);
}

TEST_F(SecretJobInfoTest, TheFirstVisitIsNarratedInThreeStepsThenRemembered)
{
    // A fixed seed makes whatever is drawn from this generator the same on each run, so the count
    // of mouth shapes below does not depend on chance.
    engine::Random::instance().seed(15);
    Queue* queue = game()->getQueueNewHuman();
    ASSERT_NE(queue, nullptr);
    SecretJobInfo* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(page(), 17);
    // While the narrator talks the list can be neither closed by its button nor turned to its
    // second page; both come back after the third answer.
    EXPECT_FALSE(list->getCloseBtn()->isVisible());
    EXPECT_FALSE(list->getNextPageMenu()->isTouchEnabled());

    const std::vector<std::string> texts = {
        "THE HIDEOUT CONTAINS A LIST OF HIDDEN JOBS THAT WE NEVER KNEW EXISTED.",
        "THEIR FORMULAS WILL NEVER LIGHT UP DURING SPLICING, SO YOU'LL HAVE TO GUESS THE COMBOS YOURSELF.",
        "CAN YOU FIGURE OUT HOW TO SPLICE THESE JOBS? MORE OF THESE CAN BE UNCOVERED VIA MISSIONS.",
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->getTutorialStep(), static_cast<int>(i) + 1);
        DropdownUI* banner = narratorBanner(list);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->getLabel()->getString(), texts[i]);
        ASSERT_NE(list->getNarrator(), nullptr);
        auto* box = dynamic_cast<engine::Sprite*>(list->getNarrator()->getChildByTag(SecretJobInfo::kNarratorBoxTag));
        auto* mouth = dynamic_cast<engine::Sprite*>(list->getNarrator()->getChildByTag(SecretJobInfo::kNarratorMouthTag));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(mouth, nullptr);
        EXPECT_EQ(box->getPictureName(), "narrator_box.png");
        // The mouth talks through changing shapes for 13 x 0.17 s, then
        // comes to rest and stays.
        std::vector<std::string> shapes;
        // The talking takes 13 x 0.17 = 2.21 s, and these frames have to outlast it for the last
        // recorded shape to be the resting one.
        for (int frame = 0; frame < 150; ++frame) {
            step();
            if (shapes.empty() || shapes.back() != mouth->getPictureName()) {
                shapes.push_back(mouth->getPictureName());
            }
        }
        // Only changes are recorded, so the same shape drawn twice running counts once. Asking for
        // 10 leaves room for a few such repeats among the 13 changes.
        EXPECT_GE(shapes.size(), 10u);
        for (const std::string& shape : shapes) {
            EXPECT_EQ(shape.rfind("mouth_shape_", 0), 0u) << shape;
        }
        EXPECT_EQ(shapes.back(), "mouth_shape_2.png");
        step(1);
        EXPECT_EQ(mouth->getPictureName(), "mouth_shape_2.png");
        // Checked while each banner is still up, the third included: the visit counts as made only
        // after the last answer. Leaving midway must not mark it as seen.
        EXPECT_FALSE(game()->getMiscSaveDictionary()->objectForKey(SecretJobInfo::kFirstTimeKey));
        answerBanner(list);
    }
    EXPECT_EQ(narratorBanner(list), nullptr);
    EXPECT_EQ(list->getNarrator(), nullptr);
    EXPECT_TRUE(list->getCloseBtn()->isVisible());
    EXPECT_TRUE(list->getNextPageMenu()->isTouchEnabled());
    EXPECT_EQ(page(), 24);
    EXPECT_TRUE(game()->getMiscSaveDictionary()->objectForKey(SecretJobInfo::kFirstTimeKey));
    // The end of the narration also takes the narrator's pictures out of the frame cache.
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance().hasSpriteFrame("narrator_box.png"));

    // A second opening goes straight to the list.
    list->closeSelf();
    // Lets the closed popup go before the next opening, so that the list found afterwards is the
    // new one.
    step(0.2);
    SecretJobInfo* again = openList();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(narratorBanner(again), nullptr);
    EXPECT_EQ(again->getNarrator(), nullptr);
    EXPECT_TRUE(again->getCloseBtn()->isVisible());
    EXPECT_TRUE(again->getNextPageMenu()->isTouchEnabled());
    EXPECT_EQ(page(), 24);
}

TEST_F(SecretJobInfoTest, TheBackKeyTakesTheNarratorOnAPageAtATimeThenClosesTheList)
{
    SecretJobInfo* list = openList();
    ASSERT_NE(list, nullptr);
    // While the narrator talks the back key is its Next: the list stays.
    for (int step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(list->getTutorialStep(), step);
        ASSERT_NE(narratorBanner(list), nullptr);
        backKey();
        // The loop variable hides the fixture's method of the same name, so the call needs this->.
        this->step(0.2);
        // Comparing the pointers shows that the same popup stayed open, and was not closed and
        // opened anew.
        EXPECT_EQ(shown<SecretJobInfo>(), list);
    }
    EXPECT_EQ(narratorBanner(list), nullptr);
    EXPECT_TRUE(list->getCloseBtn()->isVisible());
    // Once it has spoken the back key closes the list.
    backKey();
    step(0.2);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
}

TEST_F(SecretJobInfoTest, TheNarratorFlagIsSavedWithTheGame)
{
    SecretJobInfo* list = openList();
    ASSERT_NE(list, nullptr);
    // The flag is written by the third answer, so the whole narration has to be gone through
    // before saving.
    for (int i = 0; i < 3; ++i) {
        answerBanner(list);
    }
    list->closeSelf();
    step(0.2);
    const std::string path = constants::savePath();
    ASSERT_TRUE(game()->writeSaveFile(path.c_str()));
    // Drops the game state held in memory, so that the flag found after loading can only have come
    // from the file.
    SharedData::forceKill();
    ASSERT_TRUE(game()->loadSharedDataFromFile(path.c_str()));
    EXPECT_TRUE(game()->getMiscSaveDictionary()->objectForKey(SecretJobInfo::kFirstTimeKey));
}

TEST_F(SecretJobInfoTest, TheRoadFromTheHideoutsPopupLeadsToTheList)
{
    narratorSeen();
    BuildingInfo* info = tapOn(builtAt(20, 20, kHideout));
    ASSERT_NE(info, nullptr);
    EXPECT_NE(findText(info, "ZENARA'S BEST KEPT SECRETS"), nullptr);
    EXPECT_NE(findText(info, "WHAT SECRET JOBS ARE OUT THERE? CAN YOU GUESS THE GENE COMBOS?"), nullptr);
    // Counted before the tap, because the sound may have been played on the way here; only the
    // difference of one matters.
    const long taps = timesPlayed("tap_03.mp3");
    ASSERT_TRUE(tapText("PEEK"));
    step(0.2);
    EXPECT_EQ(timesPlayed("tap_03.mp3"), taps + 1);
    SecretJobInfo* list = shown<SecretJobInfo>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(page(), 24);
    EXPECT_EQ(rowText(list, 1), "1. " + shownName(kFirstJob));
    // Its close button hands the city back.
    press(list->getCloseBtn()->getChildren().front());
    step(0.2);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(page(), 0);
}

TEST_F(SecretJobInfoTest, TheEndOfTheNarrationLetsTheCityShowTheNextQueuedClone)
{
    Human* waiting = Human::create();
    waiting->setProfession(1);
    game()->getQueueNewHuman()->enqueue(waiting);
    SecretJobInfo* list = openList();
    ASSERT_NE(list, nullptr);
    answerBanner(list);
    answerBanner(list);
    // A whole second passes with the third banner up, which shows that the queue is being held
    // back and is not merely slow.
    step(1);
    EXPECT_EQ(game()->getQueueNewHuman()->queueSize(), 1);
    answerBanner(list);
    step(1);
    EXPECT_EQ(game()->getQueueNewHuman()->queueSize(), 0);
}

// Wraps the fixture above in the offscreen one, so the same seeding and banner helpers serve tests
// that read rendered pixels.
class SecretJobInfoScreenshotTest : public shottest::OffscreenCityTest<SecretJobInfoTest> {
protected:
    engine::Image* shootAs(const char* name) { return shottest::kept(shoot(), name); }
    // Some pixel of the row's band, left of centre, is of the colour.
    static bool rowShows(engine::Image* shot, const engine::Point& c, int k, const engine::Color4B& colour)
    {
        // Rows are 23 pixels apart going down: row 3 lies at c.y + 150 - 69 = c.y + 81. The scan
        // covers 6 pixels above and below that line, so the text need not be placed exactly.
        const int y = static_cast<int>(c.y + 150 - 23 * k);
        for (int x = static_cast<int>(c.x) - 90; x < static_cast<int>(c.x) + 90; ++x) {
            for (int dy = -6; dy <= 6; ++dy) {
                if (near(at(shot, x, y + dy), colour, 20)) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(SecretJobInfoScreenshotTest, TheListShowsNamedGreenAndLockedRowsOnTheHideoutsColour)
{
    // Names rows 5 to 9 but leaves the third group locked. That gives one discovered row of each
    // kind: job 229 in row 3, named, and job 238 in row 12, locked.
    markMissionDone(9);
    discover(229);
    discover(238);
    SecretJobInfo* list = openList();
    ASSERT_NE(list, nullptr);
    step(1.5);
    ASSERT_NE(shootAs("secret-jobs-narrator.png"), nullptr);
    for (int i = 0; i < 3; ++i) {
        answerBanner(list);
    }
    step(0.6);
    engine::Image* first = shootAs("secret-jobs-page1.png");
    ASSERT_NE(first, nullptr);
    const engine::Point c = list->getCenter();
    const engine::Color4B green{0, 255, 0, 255};
    EXPECT_TRUE(rowShows(first, c, 3, green)) << "job 229, discovered";
    EXPECT_FALSE(rowShows(first, c, 1, green));
    // A locked row is dimmed over the panel: its green is darker.
    const engine::Color4B panel = at(first, static_cast<int>(c.x) + 100, static_cast<int>(c.y + 150 - 23 * 12));
    // Pure green drawn with an opacity of 150 keeps 105/255 of the panel behind it. A panel value
    // of 51 would give (255 * 150 + 51 * 105) / 255 = 171 in green and 51 * 105 / 255 = 21 in red
    // or blue.
    const engine::Color4B dimmedGreen{static_cast<std::uint8_t>(panel.r * 105 / 255),
                                      static_cast<std::uint8_t>((255 * 150 + panel.g * 105) / 255),
                                      static_cast<std::uint8_t>(panel.b * 105 / 255), 255};
    EXPECT_TRUE(rowShows(first, c, 12, dimmedGreen)) << "job 238, discovered and still locked";
    list->goNextPage();
    step(0.1);
    engine::Image* second = shootAs("secret-jobs-page2.png");
    ASSERT_NE(second, nullptr);
    // Row 3 of page 2 is job 262, which has no record, so the green that row 3 had on page 1 must
    // be gone.
    EXPECT_FALSE(rowShows(second, c, 3, green));
}

TEST_F(SecretJobInfoScreenshotTest, TheHideoutsPopupShowsItsShortcut)
{
    Terrain* hideout = builtAt(20, 20, kHideout);
    step(0.9);
    ASSERT_NE(tapOn(hideout), nullptr);
    step(0.4);
    ASSERT_NE(shootAs("secret-hideout-building.png"), nullptr);
}

} // namespace
