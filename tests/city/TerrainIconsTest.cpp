// The icons over the map cells: their pictures, tags and places, the rules
// that add them once, move the hint aside, keep them out of the tutorial
// and of a friend's city, the icons a building type shows when it stands,
// the Town Hall's hint checks and the icons of a workplace's activity tick.

#include "city/SteppedCellSupport.h"

#include "clones/HintsPlist.h"
#include "clones/Human.h"
#include "engine/base/Clock.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Integer.h"
#include "engine/render/LabelTTF.h"
#include "engine/services/UserDefault.h"
#include "state/JobFound.h"
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace {

// Places finished buildings on a stepped map, adds or removes icons on their cells, and reads the
// outcome back from the node tree and from the cells' own flags. An icon is found by its tag under
// one of two holders, so a lookup depends on picking the holder first. Some types raise icons
// themselves when they stand, and tests either clear these or count on them. Settings go through
// the shared UserDefault: TearDown clears four switches, and a test that changes another key has
// to put it back itself.
class TerrainIconsTest : public barecell::SteppedCellTest {
protected:
    // A finished building of the type at the point.
    Terrain* standing(int type, float x = 0, float y = 0) { return commitBuilding(type, x, y, 0); }

    // The tree's reward stands on the cell's raised holder, over the
    // buildings in front; the other icons on its holder.
    static engine::Node* host(Terrain* cell, int number)
    {
        return number == Terrain::TREE_REWARD_ICON ? cell->getRaisedHolder() : cell->getHolder();
    }
    static engine::Node* icon(Terrain* cell, int number)
    {
        // Without a holder the answer is null, the same as for an icon that is not there. Callers
        // that use the node directly must have made sure that the icon shows.
        return host(cell, number) ? host(cell, number)->getChildByTag(Terrain::iconTag(number)) : nullptr;
    }

    // Goes through all direct children instead of stopping at the first match, because
    // getChildByTag would hide a duplicate. A result of 1 after two adds therefore proves that no
    // second node was left behind.
    static int iconNodes(Terrain* cell, int number)
    {
        int count = 0;
        if (!host(cell, number)) {
            return 0;
        }
        for (engine::Node* child : host(cell, number)->getChildren()) {
            count += child->getTag() == Terrain::iconTag(number) ? 1 : 0;
        }
        return count;
    }

    // The icon node carries the tag, the position and the bobbing action, while its picture is
    // read from its first child. A missing icon or one without children gives an empty text, so
    // the comparison with a file name fails instead of crashing.
    static std::string iconPicture(Terrain* cell, int number)
    {
        engine::Node* node = icon(cell, number);
        return node && !node->getChildren().empty() ? picture(node->getChildren().front()) : std::string();
    }

    // Local date-time texts as the game records a day's free use.
    static std::string localStamp(double secondsFromNow)
    {
        // The time comes from the engine's Clock, not from std::time. The offset is added before
        // the conversion to local time, so -86400 gives the same wall time on the day before,
        // unless a daylight-saving change lies between.
        const auto when = static_cast<std::time_t>(engine::Clock::instance().nowSeconds() + secondsFromNow);
        std::tm local{};
        // localtime_r fills the caller's own struct, so the result does not depend on the static
        // buffer that localtime shares.
        localtime_r(&when, &local);
        // The format yields 15 characters, such as 20260314T090500, and needs 16 bytes with the
        // closing zero.
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &local);
        return text;
    }

    // Makes a cell look staffed by writing its state directly: a level-1 clone in slot 0, a
    // production rate of 1 and a base income of 2. This goes around addWorker, so no job is
    // matched and the rate does not follow from the clone; whoever changes the level here must
    // change the rate too.
    static void withWorker(Terrain* cell)
    {
        Human* worker = Human::create();
        worker->setLevel(1);
        cell->getHumanSlot()->setObject(worker, 0);
        cell->setTotalProductionRate(1);
        cell->setBaseIncomeValue(2);
    }

    // Runs even when an ASSERT has ended the test early, so a login or visiting switch cannot leak
    // into the next test and silently suppress its icons. The base fixture is torn down last.
    void TearDown() override
    {
        auto& defaults = engine::UserDefault::getInstance();
        for (const char* key : {"isVisiting", "isLoggedIn", "isTempOfflineMode", "DisableFlurryAds"}) {
            defaults.setBoolForKey(key, false);
        }
        SteppedCellTest::TearDown();
    }
};

// One row of the placement table. The expected position is that of the icon node inside its
// holder, not on the map, and it depends on the building type as well as on the icon.
struct PlaceCase {
    const char* name;
    int type;
    int icon;
    const char* image;
    engine::Point position;
};

class IconPlaceTest : public TerrainIconsTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(IconPlaceTest, IconStandsWithItsPictureAndTag)
{
    const PlaceCase& c = GetParam();
    Terrain* cell = standing(c.type);
    // Types such as 77, 4, 2 and 68 raise an icon as soon as they stand. Without the removal, the
    // checks below could pass on that node and say nothing about addIconEvent.
    cell->removeIconEvent(c.icon); // whatever the type put up itself
    cell->addIconEvent(c.icon);
    engine::Node* node = icon(cell, c.icon);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getZOrder(), Terrain::ICON_Z);
    // Compared before any step is run, because the bobbing action, once it has advanced, may have
    // moved the node off its resting place.
    EXPECT_EQ(node->getPosition(), c.position);
    EXPECT_EQ(iconPicture(cell, c.icon), c.image);
    EXPECT_NE(node->getActionByTag(Utilities::ICON_ANIMATION_TAG), nullptr) << "icons bob on a capable device";
}

// One icon can have several places: NEW_JOB_ICON is at (30, 75) on type 77, at (30, 35) on type 4
// and at (20, 75) on type 60, and the stimulate icon rises from (0, 35) on a size 1 building to
// (0, 70) on a size 4 one. The row names become test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Icons, IconPlaceTest,
    ::testing::Values(PlaceCase{"house", 60, Terrain::HOUSE_ICON, "Notif-House.png", {-40, 75}},
                      PlaceCase{"clone", 60, Terrain::CLONE_ICON, "Notif-Clone.png", {-10, 75}},
                      PlaceCase{"jobMissionControl", 77, Terrain::NEW_JOB_ICON, "Notif-NewJob.png", {30, 75}},
                      PlaceCase{"jobGenepool", 31, Terrain::NEW_JOB_ICON, "Notif-NewJob.png", {30, 75}},
                      PlaceCase{"jobArcade", 4, Terrain::NEW_JOB_ICON, "Notif-NewJob.png", {30, 35}},
                      PlaceCase{"jobShelter", 2, Terrain::NEW_JOB_ICON, "Notif-NewJob.png", {30, 35}},
                      PlaceCase{"jobCasino", 79, Terrain::NEW_JOB_ICON, "Notif-NewJob.png", {30, 45}},
                      PlaceCase{"jobOther", 60, Terrain::NEW_JOB_ICON, "Notif-NewJob.png", {20, 75}},
                      PlaceCase{"stimulateSize1", 12, Terrain::STIMULATE_ICON, "notif-stimulate.png", {0, 35}},
                      PlaceCase{"stimulateSize2a", 17, Terrain::STIMULATE_ICON, "notif-stimulate.png", {-30, 55}},
                      PlaceCase{"stimulateSize3a", 36, Terrain::STIMULATE_ICON, "notif-stimulate.png", {60, 60}},
                      PlaceCase{"stimulateSize3b", 69, Terrain::STIMULATE_ICON, "notif-stimulate.png", {0, 45}},
                      PlaceCase{"stimulateSize4", 14, Terrain::STIMULATE_ICON, "notif-stimulate.png", {0, 70}},
                      PlaceCase{"heartSize1", 1001, Terrain::HEART_ICON, "notif-heart.png", {0, 38}},
                      PlaceCase{"heartSize2a", 1002, Terrain::HEART_ICON, "notif-heart.png", {-30, 55}},
                      PlaceCase{"hint", 67, Terrain::HINT_ICON, "Notif-Hint.png", {0, 75}},
                      PlaceCase{"zenium", 68, Terrain::ZENIUM_ICON, "Notif-Zenium.png", {30, 35}},
                      PlaceCase{"mail", 100, Terrain::MAIL_ICON, "Notif-Empty.png", {30, 45}},
                      PlaceCase{"gift", 99, Terrain::GIFT_ICON, "Notif-Gift.png", {30, 35}},
                      PlaceCase{"engage", 99, Terrain::ENGAGE_ICON, "Notif-Engage.png", {30, 35}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerrainIconsTest, TreeRewardIconStandsOverTheTree)
{
    // A tree belongs to a plain map cell, so this test takes the cell itself and puts no building
    // on it.
    Terrain* tree = cellAt(0, 0);
    tree->changeTree(3);
    tree->addIconEvent(Terrain::TREE_REWARD_ICON);
    tree->addIconEvent(Terrain::TREE_REWARD_ICON);
    EXPECT_EQ(iconNodes(tree, Terrain::TREE_REWARD_ICON), 1) << "a new tree icon replaces the old";
    EXPECT_EQ(icon(tree, Terrain::TREE_REWARD_ICON)->getPosition(), engine::Point(0, 50));
    EXPECT_EQ(iconPicture(tree, Terrain::TREE_REWARD_ICON), "notification_tree.png");
    ASSERT_NE(tree->getRaisedHolder(), nullptr);
    // The raised holder is a node of its own. It has to share the position of the ordinary holder,
    // or the icon's offset of (0, 50) would be measured from another spot than the tree.
    EXPECT_EQ(tree->getRaisedHolder()->getPosition(), tree->getHolder()->getPosition());
    tree->removeIconEvent(Terrain::TREE_REWARD_ICON);
    EXPECT_EQ(iconNodes(tree, Terrain::TREE_REWARD_ICON), 0);
}

TEST_F(TerrainIconsTest, IconsDoNotBobWithReducedAnimations)
{
    // Must be set before the icon is added, since the check is whether the new node got an action
    // at all. TearDown does not know this key, which is why the test resets it at the end.
    engine::UserDefault::getInstance().setBoolForKey("OPTIMize", true);
    Terrain* cell = standing(12);
    cell->addIconEvent(Terrain::STIMULATE_ICON);
    EXPECT_EQ(icon(cell, Terrain::STIMULATE_ICON)->getActionByTag(Utilities::ICON_ANIMATION_TAG), nullptr);
    engine::UserDefault::getInstance().setBoolForKey("OPTIMize", false);
}

TEST_F(TerrainIconsTest, AnIconIsAddedOnceAndItsFlagFollowsIt)
{
    Terrain* cell = standing(12);
    cell->addIconEvent(Terrain::STIMULATE_ICON);
    cell->addIconEvent(Terrain::STIMULATE_ICON);
    // The node and the flag are two records of the same fact. The test follows both through a
    // double add and one removal, so neither can go stale unnoticed.
    EXPECT_EQ(iconNodes(cell, Terrain::STIMULATE_ICON), 1);
    EXPECT_TRUE(cell->getIconEventStimulateAvailable());
    cell->removeIconEvent(Terrain::STIMULATE_ICON);
    EXPECT_FALSE(cell->isShowingIcon(Terrain::STIMULATE_ICON));
    EXPECT_FALSE(cell->getIconEventStimulateAvailable());

    // The new-job and Zenium icons share one flag.
    Terrain* tv = standing(68, 3, 0);
    // Type 68 puts this icon up by itself. The assertion matters because the shared flag must
    // already be taken for the refusal of the new-job icon below to prove anything.
    ASSERT_TRUE(tv->isShowingIcon(Terrain::ZENIUM_ICON));
    tv->addIconEvent(Terrain::NEW_JOB_ICON);
    EXPECT_FALSE(tv->isShowingIcon(Terrain::NEW_JOB_ICON));
}

TEST_F(TerrainIconsTest, TheArrivalCenterNeverAsksToStartWork)
{
    Terrain* centre = standing(60);
    centre->addIconEvent(Terrain::STIMULATE_ICON);
    EXPECT_FALSE(centre->isShowingIcon(Terrain::STIMULATE_ICON));
    // The refusal lies in the adding, not in the placing: iconPosition still answers (-10, 110)
    // for the icon that addIconEvent has just turned down.
    EXPECT_EQ(centre->iconPosition(Terrain::STIMULATE_ICON), engine::Point(-10, 110));
}

TEST_F(TerrainIconsTest, TheHintStepsAsideWhileTheStimulateIconShows)
{
    Terrain* hall = standing(67);
    // The hint goes from x 0 to -30 and back to 0 while y stays at 75. Each check looks the icon
    // up again, so it holds whether the cell moves the node or makes a new one.
    hall->addIconEvent(Terrain::HINT_ICON);
    ASSERT_EQ(icon(hall, Terrain::HINT_ICON)->getPosition(), engine::Point(0, 75));
    hall->addIconEvent(Terrain::STIMULATE_ICON);
    EXPECT_EQ(icon(hall, Terrain::HINT_ICON)->getPosition(), engine::Point(-30, 75));
    // Still one hint after the shift, so no copy stayed behind at the old place.
    EXPECT_EQ(iconNodes(hall, Terrain::HINT_ICON), 1);
    hall->removeIconEvent(Terrain::STIMULATE_ICON);
    EXPECT_EQ(icon(hall, Terrain::HINT_ICON)->getPosition(), engine::Point(0, 75));
    EXPECT_TRUE(hall->getIconEventHintAvailable());
}

TEST_F(TerrainIconsTest, HidingIconsLeavesTheEngageIcon)
{
    Terrain* phone = standing(99);
    // These loops rely on the icon numbers running without a gap from HOUSE_ICON to ENGAGE_ICON,
    // with GIFT_ICON before ENGAGE_ICON. An icon numbered outside that range would not be covered
    // here.
    for (int n = Terrain::HOUSE_ICON; n <= Terrain::ENGAGE_ICON; ++n) {
        phone->addIconEvent(n);
    }
    phone->hideIcon();
    for (int n = Terrain::HOUSE_ICON; n <= Terrain::GIFT_ICON; ++n) {
        EXPECT_FALSE(phone->isShowingIcon(n)) << n;
    }
    EXPECT_TRUE(phone->isShowingIcon(Terrain::ENGAGE_ICON));
    // Hiding must clear the flags along with the nodes; a flag left set would make the cell
    // believe that the icon still shows.
    EXPECT_FALSE(phone->getIconEventHeartAvailable());
    EXPECT_FALSE(phone->getIconEventGiftAvailable());
    EXPECT_TRUE(phone->getIconEventEngageAvailable());
}

TEST_F(TerrainIconsTest, AFriendsCityShowsOnlyTreeAndGiftIcons)
{
    Terrain* phone = standing(99);
    // Switched on once the building stands, so the adds below are what the visiting rule acts on.
    // The later checks count whatever icon shows, however it got there.
    engine::UserDefault::getInstance().setBoolForKey("isVisiting", true);
    for (int n = Terrain::HOUSE_ICON; n <= Terrain::ENGAGE_ICON; ++n) {
        phone->addIconEvent(n);
    }
    for (int n = Terrain::HOUSE_ICON; n <= Terrain::ENGAGE_ICON; ++n) {
        // Checks both directions at once: an icon that is allowed must show, and one that is not
        // must stay away. For GIFT_ICON both sides are true, for HEART_ICON both are false.
        EXPECT_EQ(phone->isShowingIcon(n), n == Terrain::TREE_REWARD_ICON || n == Terrain::GIFT_ICON) << n;
    }
    EXPECT_FALSE(phone->getIconEventStimulateAvailable()) << "no stimulate icon while visiting";
}

TEST_F(TerrainIconsTest, TheTutorialShowsOnlyTheMinesStimulateIcon)
{
    Terrain* mine = standing(40);
    Terrain* cinema = standing(12, 3, 0);
    // The same call on the mine is refused at count 20 and accepted at 21, while the cinema is
    // refused at 21 too. The icon thus needs both the right step and the right building.
    game->setTutorialBOOL(true);
    game->setTutorialCount(20);
    mine->addIconEvent(Terrain::STIMULATE_ICON);
    EXPECT_FALSE(mine->isShowingIcon(Terrain::STIMULATE_ICON));
    game->setTutorialCount(21);
    mine->addIconEvent(Terrain::STIMULATE_ICON);
    cinema->addIconEvent(Terrain::STIMULATE_ICON);
    EXPECT_TRUE(mine->isShowingIcon(Terrain::STIMULATE_ICON));
    EXPECT_FALSE(cinema->isShowingIcon(Terrain::STIMULATE_ICON));
    game->setTutorialBOOL(false);
}

// ---- icons of a building type when it stands ----

struct DailyCase {
    const char* name;
    int type;
    // The entry of the misc save dictionary that records the day's free use. Types 4 and 2 each
    // have a key of their own.
    const char* key;
    // Seconds from now of the recorded use; NAN-like marker via kind.
    int kind; // 0 missing, 1 empty text, 2 a day ago, 3 now, 4 unreadable, 5 not a text
    // Only a readable stamp of today hides the icon. A missing, empty, unreadable or wrongly typed
    // entry counts as not used yet, so damaged data costs the player nothing.
    bool shown;
};

class DailyIconTest : public TerrainIconsTest, public ::testing::WithParamInterface<DailyCase> {};

// The saved entry is written before the building is placed, because the icon is decided as the
// building comes to stand. The entry is removed afterwards so that the save data carries no stamp
// from this case.
TEST_P(DailyIconTest, NewJobIconWhileTodaysFreeUseIsOpen)
{
    const DailyCase& c = GetParam();
    engine::Dictionary* misc = game->getMiscSaveDictionary();
    switch (c.kind) {
    case 1: misc->setObject(engine::String::create(""), c.key); break;
    case 2: misc->setObject(engine::String::create(localStamp(-86400)), c.key); break;
    case 3: misc->setObject(engine::String::create(localStamp(0)), c.key); break;
    // Month 13 and day 40 do not exist and the layout is not that of localStamp, so no date can be
    // read from it.
    case 4: misc->setObject(engine::String::create("2026-13-40 garbage"), c.key); break;
    // An Integer under a key that otherwise holds a String. The icon must still show, so a value
    // of the wrong type is treated like no entry.
    case 5: misc->setObject(engine::Integer::create(20260314), c.key); break;
    default: misc->removeObjectForKey(c.key); break;
    }
    Terrain* cell = standing(c.type);
    EXPECT_EQ(cell->isShowingIcon(Terrain::NEW_JOB_ICON), c.shown);
    misc->removeObjectForKey(c.key);
}

// The arcade goes through all six kinds of entry. The shelter repeats just the two readable ones,
// enough to show that its own key is read by the same rule.
INSTANTIATE_TEST_SUITE_P(
    Types, DailyIconTest,
    ::testing::Values(DailyCase{"arcadeNeverUsed", 4, "lastFreeSpinDate", 0, true},
                      DailyCase{"arcadeEmpty", 4, "lastFreeSpinDate", 1, true},
                      DailyCase{"arcadeYesterday", 4, "lastFreeSpinDate", 2, true},
                      DailyCase{"arcadeToday", 4, "lastFreeSpinDate", 3, false},
                      DailyCase{"arcadeUnreadable", 4, "lastFreeSpinDate", 4, true},
                      DailyCase{"arcadeNotAText", 4, "lastFreeSpinDate", 5, true},
                      DailyCase{"shelterYesterday", 2, "lastFreeAllHeartCollectedDate", 2, true},
                      DailyCase{"shelterToday", 2, "lastFreeAllHeartCollectedDate", 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerrainIconsTest, TypeIconsWhenABuildingStands)
{
    EXPECT_TRUE(standing(77, 0, 0)->isShowingIcon(Terrain::NEW_JOB_ICON)) << "Mission Control";
    EXPECT_TRUE(standing(68, 3, 0)->isShowingIcon(Terrain::ZENIUM_ICON)) << "ad TV";
    // Comes between the two type 68 buildings, so the first stands with ads on and the second with
    // ads off. TearDown switches it back.
    engine::UserDefault::getInstance().setBoolForKey("DisableFlurryAds", true);
    EXPECT_FALSE(standing(68, 6, 0)->isShowingIcon(Terrain::ZENIUM_ICON)) << "ads switched off";
    EXPECT_FALSE(standing(12, 9, 0)->isShowingIcon(Terrain::NEW_JOB_ICON)) << "an ordinary workplace";
    EXPECT_FALSE(standing(1001, 12, 0)->isShowingIcon(Terrain::NEW_JOB_ICON)) << "a residence";
}

TEST_F(TerrainIconsTest, ACellDrawnAgainShowsItsTypeIconAgain)
{
    Terrain* control = standing(77);
    ASSERT_TRUE(control->isShowingIcon(Terrain::NEW_JOB_ICON));
    control->CreateTerrain();
    // After CreateTerrain the cell's holder has to be put into the world by hand; the cell does
    // not do this itself.
    world->addChild(control->getHolder());
    EXPECT_TRUE(control->isShowingIcon(Terrain::NEW_JOB_ICON));
    // The icon must come back with the new drawing, yet only once.
    EXPECT_EQ(iconNodes(control, Terrain::NEW_JOB_ICON), 1);
}

TEST_F(TerrainIconsTest, TheGenepoolCallsWhileAnyOfItsJobsIsUndiscovered)
{
    // Marks 14 job keys as found, 150 to 154 and 160 to 168. The gap from 155 to 159 is deliberate
    // in the sense that the icon stays away without those keys.
    for (int key : {150, 151, 152, 153, 154, 160, 161, 162, 163, 164, 165, 166, 167, 168}) {
        game->jobsUnlockDic->setObject(JobFound::create(), key);
    }
    EXPECT_FALSE(standing(31, 0, 0)->isShowingIcon(Terrain::NEW_JOB_ICON));
    // One missing key out of the 14 is enough to bring the icon back. A second building is placed
    // afterwards because the check is about the icon raised on standing, not about a refresh of
    // the first building.
    game->jobsUnlockDic->removeObjectForKey(168);
    EXPECT_TRUE(standing(31, 4, 0)->isShowingIcon(Terrain::NEW_JOB_ICON));
}

TEST_F(TerrainIconsTest, RemovalNoticeReachesTheCellsOfItsTypeOnly)
{
    Terrain* arcade = standing(4, 0, 0);
    Terrain* shelter = standing(2, 4, 0);
    // Both icons must be up beforehand; otherwise the arcade could pass without any removal having
    // happened.
    ASSERT_TRUE(arcade->isShowingIcon(Terrain::NEW_JOB_ICON));
    ASSERT_TRUE(shelter->isShowingIcon(Terrain::NEW_JOB_ICON));
    engine::Dictionary* payload = engine::Dictionary::create();
    // The notice goes to both cells, and the type in the payload tells them apart: the type 4 cell
    // drops its icon, the type 2 cell keeps it.
    payload->setObject(engine::Integer::create(4), "type");
    payload->setObject(engine::Integer::create(Terrain::NEW_JOB_ICON), "icon");
    engine::NotificationCenter::getInstance().postNotification("notifyRemoveIcon", payload);
    EXPECT_FALSE(arcade->isShowingIcon(Terrain::NEW_JOB_ICON));
    EXPECT_TRUE(shelter->isShowingIcon(Terrain::NEW_JOB_ICON));
    // A payload without its numbers changes nothing.
    engine::NotificationCenter::getInstance().postNotification("notifyRemoveIcon", engine::Dictionary::create());
    EXPECT_TRUE(shelter->isShowingIcon(Terrain::NEW_JOB_ICON));
}

TEST_F(TerrainIconsTest, ACellThatGoesStopsListening)
{
    // Made by hand instead of through standing, so that the test controls what keeps the cell
    // alive and can let it go at a known moment.
    Terrain* arcade = Terrain::createWithNumber({0, 0});
    arcade->retain();
    world->addChild(arcade->getHolder());
    arcade->setType(4);
    arcade->AddBuilding();
    auto& centre = engine::NotificationCenter::getInstance();
    ASSERT_TRUE(centre.hasObserver(arcade, "notifyRemoveIcon"));
    // Taken while the cell is registered, so its own observer is part of the count.
    const std::size_t before = centre.observerCount();
    // The holder leaves the world, the test gives up its reference, and the pool releases what it
    // still owes. The count is read only after all three, and the cell pointer must not be used
    // from here on.
    arcade->getHolder()->removeFromParentAndCleanup(true);
    arcade->release();
    engine::AutoreleasePool::current().drain();
    // One registration fewer, the one this cell made. If it stayed, the next notice would call
    // into a destroyed cell.
    EXPECT_EQ(centre.observerCount(), before - 1);
}

// ---- the Town Hall's hints ----

class TownHallHintTest : public TerrainIconsTest {
protected:
    // Replaces the game's hints by a table with the single page "0" and a land-use trigger of 0,
    // so its hint is due however little land is in use. The base set-up comes first, since the
    // table is put into the game that it provides.
    void SetUp() override
    {
        TerrainIconsTest::SetUp();
        engine::Dictionary* table = engine::Dictionary::create();
        engine::Dictionary* page = engine::Dictionary::create();
        page->setObject(engine::Integer::create(0), HintsPlist::LAND_USE_TRIGGER_KEY);
        table->setObject(page, "0");
        game->setHintsPlist(HintsPlist::createWithTable(table));
    }
};

TEST_F(TownHallHintTest, ATownHallBuiltNowShowsItsHintAtOnce)
{
    // The last argument is the building time. With 100 the hall is still under construction,
    // whereas standing passes 0 and gets a finished one.
    Terrain* hall = commitBuilding(67, 0, 0, 100);
    EXPECT_FALSE(hall->isShowingIcon(Terrain::HINT_ICON)) << "not while it is built";
    // 101 is past the 100 needed, and AddBuilding then puts the hall up as finished, which is the
    // moment when the hint is checked.
    hall->setBuildTimeCounter(101);
    hall->AddBuilding();
    EXPECT_TRUE(hall->isShowingIcon(Terrain::HINT_ICON));
}

TEST_F(TownHallHintTest, TheHintIsCheckedAgainWhenTheLandCountChanges)
{
    Terrain* hall = standing(67);
    Terrain* cinema = standing(12, 4, 0);
    // The hall already got its hint when it stood. Taking it away first means that a hint seen
    // after the notice was raised by the notice.
    hall->removeIconEvent(Terrain::HINT_ICON);
    engine::NotificationCenter::getInstance().postNotification("terrainCountChangeCheckHint");
    EXPECT_TRUE(hall->isShowingIcon(Terrain::HINT_ICON));
    EXPECT_FALSE(cinema->isShowingIcon(Terrain::HINT_ICON)) << "only the Town Hall listens";

    // Seen: no hint is due any more.
    game->getHintsPlist()->setHintShown(0);
    hall->removeIconEvent(Terrain::HINT_ICON);
    engine::NotificationCenter::getInstance().postNotification("terrainCountChangeCheckHint");
    EXPECT_FALSE(hall->isShowingIcon(Terrain::HINT_ICON));

    // Nor in a friend's city.
    game->getMiscSaveDictionary()->removeObjectForKey("hintshown0");
    // The mark of the seen hint was removed just before, so the visiting switch is the only thing
    // left that can hold the hint back.
    engine::UserDefault::getInstance().setBoolForKey("isVisiting", true);
    hall->showHintNotification(nullptr);
    EXPECT_FALSE(hall->isShowingIcon(Terrain::HINT_ICON));
}

// ---- the icons of a workplace's activity tick ----

TEST_F(TerrainIconsTest, AnIdleWorkplaceWithWorkersAsksToStartWork)
{
    // Runs the tick three times with one change between runs: no worker, then a worker, then a
    // running timer. Each result can so be put down to one cause.
    Terrain* cinema = standing(12);
    cinema->updateActivityIcons();
    EXPECT_FALSE(cinema->isShowingIcon(Terrain::STIMULATE_ICON)) << "nobody works there";
    withWorker(cinema);
    cinema->updateActivityIcons();
    EXPECT_TRUE(cinema->isShowingIcon(Terrain::STIMULATE_ICON));
    // Only the number is set and no cycle is started. A timer above 0 is enough for the tick to
    // take the cell as working and remove the icon.
    cinema->setStimulateTimer(30);
    cinema->updateActivityIcons();
    EXPECT_FALSE(cinema->isShowingIcon(Terrain::STIMULATE_ICON)) << "working";

    Terrain* house = standing(1002, 4, 0);
    // Gives the residence the same slot, rate and income as the cinema, which leaves the building
    // type as the reason for the missing icon.
    withWorker(house);
    house->updateActivityIcons();
    EXPECT_FALSE(house->isShowingIcon(Terrain::STIMULATE_ICON)) << "a residence works no cycles";
}

TEST_F(TerrainIconsTest, TheTelephoneCompanyInvitesWhileNoGiftIsSet)
{
    auto& defaults = engine::UserDefault::getInstance();
    Terrain* phone = standing(99);
    game->setDateGiftSet(0);
    phone->updateActivityIcons();
    EXPECT_FALSE(phone->isShowingIcon(Terrain::ENGAGE_ICON)) << "not logged in";
    defaults.setBoolForKey("isLoggedIn", true);
    // Set together with the login to show that being offline for the moment outweighs being logged
    // in.
    defaults.setBoolForKey("isTempOfflineMode", true);
    phone->updateActivityIcons();
    EXPECT_FALSE(phone->isShowingIcon(Terrain::ENGAGE_ICON)) << "offline for now";
    defaults.setBoolForKey("isTempOfflineMode", false);
    phone->updateActivityIcons();
    EXPECT_TRUE(phone->isShowingIcon(Terrain::ENGAGE_ICON));
    // Any icon already up has to go: the tick does not merely stop adding it once the gift date is
    // no longer 0.
    game->setDateGiftSet(20261227);
    phone->updateActivityIcons();
    EXPECT_FALSE(phone->isShowingIcon(Terrain::ENGAGE_ICON));
}

TEST_F(TerrainIconsTest, ThePetShopsMailIconWaitsForTradeRequests)
{
    auto& defaults = engine::UserDefault::getInstance();
    defaults.setBoolForKey("isLoggedIn", true);
    Terrain* shop = standing(100);
    shop->addIconEvent(Terrain::MAIL_ICON);
    // The setting asks the next tick to look at the mail. The tick uses the request up, hence the
    // check for false below. The icon was put up by hand so that there is something to take away.
    defaults.setBoolForKey("shouldUpdateMail", true);
    shop->updateActivityIcons();
    EXPECT_FALSE(shop->isShowingIcon(Terrain::MAIL_ICON)) << "no request waits";
    EXPECT_FALSE(defaults.getBoolForKey("shouldUpdateMail"));
    shop->addIconEvent(Terrain::MAIL_ICON);
    // The count is a label directly under the icon node, found by its tag. If another kind of node
    // had that tag, the cast would give null and the assertion would stop the test before it is
    // used.
    auto* count = dynamic_cast<engine::LabelTTF*>(icon(shop, Terrain::MAIL_ICON)->getChildByTag(Terrain::MAIL_COUNT_TAG));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "0");
    EXPECT_EQ(count->getZOrder(), 3);
}

} // namespace
