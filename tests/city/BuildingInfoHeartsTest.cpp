// The building popup's heart pages as the player uses them: the four heart
// events bought with the stockpile and their countdowns, the daily hearts,
// the heart research and the daily pet, each refusal leaving everything as
// it was and each gift given once.

#include "BuildingActionsTestSupport.h"

#include "city/BuildingInfo.h"
#include "city/ExpandTerrainPlist.h"
#include "city/HeartPageRules.h"
#include "city/TreeCollectiblePlist.h"
#include "clones/Human.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/LabelTTF.h"
#include "progression/HeartRewardSystem.h"

#include <string>

namespace {

// These ids go to builtAt as they are, while the event and daily heart pages take theirs from
// HeartPageRules.
constexpr int kPetShelter = 2;
constexpr int kHeartResearch = 54;

// Tests put the game into a state through its setters, open the popup on a real cell, and read the
// page back by child tags, so the labels and menus are checked as the page built them.
class BuildingInfoHeartsTest : public actiontest::BuildingActionsTest {
protected:
    HeartRewardSystem* hearts() const { return game()->getHeartReward(); }
    TreeCollectiblePlist* trees() const { return game()->getTreeCollectiblePlist(); }
    // The popup is opened by its id alone, so the game's current location has to be set first to
    // name the cell it is about. The result is null when no such popup is up, which callers assert
    // before using it.
    BuildingInfo* openType(int type)
    {
        // A cell that already holds the type is kept, so a second call in the same test opens the
        // same building again. The daily pet test relies on this for its "same day" half; any
        // other content makes a new building here.
        Terrain* cell = game()->ReturnTerrainWithLocation({20, 20});
        if (!cell || cell->getType() != type) {
            cell = builtAt(20, 20, type);
        }
        game()->setLocation(cell->getLocation());
        open(PopupId::BuildingInfo);
        return shown<BuildingInfo>();
    }
    static std::string tagged(const BuildingInfo* info, int tag)
    {
        auto* label = dynamic_cast<engine::LabelTTF*>(info->getFirstPageNode()->getChildByTag(tag));
        return label ? label->getString() : std::string("<none>");
    }
    // Null means the page has no action button, as after the last research level.
    static engine::Menu* actionMenu(const BuildingInfo* info)
    {
        return dynamic_cast<engine::Menu*>(info->getFirstPageNode()->getChildByTag(BuildingInfo::ACTION_MENU_TAG));
    }
    // Taps the page's action button where it is drawn.
    void tapAction(const BuildingInfo* info)
    {
        engine::Menu* menu = actionMenu(info);
        // A fatal assertion in a helper returns from the helper only; the test that called it goes
        // on, so its later checks may fail as well.
        ASSERT_NE(menu, nullptr);
        // The menu's own origin, turned into screen coordinates, is the point tapped. The tap thus
        // goes through the same touch handling as a finger, and a disabled menu refuses it.
        const engine::Point at = menu->convertToWorldSpace({0, 0});
        tap(at.x, at.y);
        // A short step lets the game act on the tap before the caller looks at the result.
        step(0.1);
    }
    void setBux(int bux)
    {
        game()->setBux(bux);
    }
};

// One event building with the headline and the exchange rate its page must show.
struct EventPage {
    int type;
    const char* headline;
    const char* rate;
};

// The later tests lean on these rates: 25 hearts buy 125 minutes of bumper season, while fireworks
// cost 10 hearts for the first minute, so 9 are too few.
constexpr EventPage kEventPages[] = {
    {HeartPageRules::BUMPER_SEASON_TYPE, "EVENT: BUMPER SEASON", "1 HEART = 5 MINUTES"},
    {HeartPageRules::ZENIUM_LEAK_TYPE, "EVENT: ZENIUM LEAK", "1 HEART = 1 MINUTE"},
    {HeartPageRules::FUNFAIR_TYPE, "EVENT: FUNFAIR", "1 HEART = 20 MINUTES"},
    {HeartPageRules::FIREWORKS_TYPE, "EVENT: FIREWORKS", "10 HEARTS = 1 MINUTE"},
};

TEST_F(BuildingInfoHeartsTest, EachEventPageOffersActivateWithItsRateEvenWithAnEmptyStockpile)
{
    // Each building gets a cell of its own, at x 20, 23, 26 and 29, so no page is opened on a cell
    // an earlier round has used.
    float x = 20;
    for (const EventPage& page : kEventPages) {
        // The four pages share the same checks, so the headline is added to any failure to tell
        // which one broke.
        SCOPED_TRACE(page.headline);
        Terrain* cell = builtAt(x, 20, page.type);
        x += 3;
        game()->setLocation(cell->getLocation());
        open(PopupId::BuildingInfo);
        BuildingInfo* info = shown<BuildingInfo>();
        ASSERT_NE(info, nullptr);
        const engine::Point c = info->getCenter();
        engine::Node* first = info->getFirstPageNode();
        engine::LabelTTF* headline = findText(first, page.headline);
        ASSERT_NE(headline, nullptr);
        EXPECT_EQ(headline->getPosition(), c + engine::Point(0, -30));
        // With nothing stockpiled the button still says ACTIVATE; the lack of hearts is only
        // reported when it is tapped.
        EXPECT_EQ(tagged(info, BuildingInfo::HEART_LINE_TAG), "HEARTS STOCKPILED: 0");
        EXPECT_EQ(tagged(info, BuildingInfo::CAPTION_TAG), "ACTIVATE");
        engine::LabelTTF* rate = findText(first, page.rate);
        ASSERT_NE(rate, nullptr);
        EXPECT_EQ(rate->getPosition(), c + engine::Point(0, -130));
        ASSERT_NE(actionMenu(info), nullptr);
        EXPECT_EQ(actionMenu(info)->getPosition(), c + engine::Point(0, -108));
        // The popup must be gone before the next round, otherwise shown() could find this one
        // instead of the new page.
        info->closeSelf();
        step(0.2);
    }
}

TEST_F(BuildingInfoHeartsTest, TheFunfairTextCarriesTheSpiritGainOfTheLandLevel)
{
    ExpandTerrainPlist* land = game()->getExpandTerrainPlist();
    BuildingInfo* info = openType(HeartPageRules::FUNFAIR_TYPE);
    ASSERT_NE(info, nullptr);
    // The number is read from the land at run time, so the test follows the current level instead
    // of fixing a value.
    const std::string text =
        "USE YOUR HEARTS TO INCREASE YOUR TOWN SPIRIT BY " + std::to_string(land->getSpiritBuff());
    EXPECT_NE(findText(info->getFirstPageNode(), text), nullptr) << text;
}

TEST_F(BuildingInfoHeartsTest, WithTheLeakRunningItsPageIsLiveAndGreyAndCountsDownUntilItCloses)
{
    // The leak is started before the popup opens, because the test is about a page that opens on a
    // running event. At 1 heart for 1 minute it lasts about a minute.
    trees()->activateZeniumLeak(1);
    // With 50 hearts at hand, the tap below cannot be turned down for want of hearts; if nothing
    // happens, it is because the event is running.
    hearts()->setHeartPressAmount(50);
    BuildingInfo* info = openType(HeartPageRules::ZENIUM_LEAK_TYPE);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(findText(info->getFirstPageNode(), "EVENT LIVE!"), nullptr);
    // The caption is only compared with itself later on, so the test does not depend on how the
    // time is written.
    const std::string first = tagged(info, BuildingInfo::CAPTION_TAG);
    EXPECT_NE(first, "ACTIVATE");
    tapAction(info);
    EXPECT_EQ(banner(), nullptr) << "the running event's button does nothing";
    EXPECT_EQ(hearts()->getHeartPressAmount(), 50);
    step(2.0);
    EXPECT_NE(tagged(info, BuildingInfo::CAPTION_TAG), first) << "the caption counts down";
    ASSERT_EQ(shown<BuildingInfo>(), info);
    // Together with the steps before it this makes just over 63 seconds, past the leak's minute.
    // The assertion above proves the popup was still open until then.
    step(61.0);
    EXPECT_EQ(shown<BuildingInfo>(), nullptr) << "the popup closes when the event ends";

    // The other events' pages still offer theirs.
    trees()->activateZeniumLeak(10);
    // The leak runs again here, and the bumper season page must go by its own event rather than by
    // whether some event is live.
    info = openType(HeartPageRules::BUMPER_SEASON_TYPE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tagged(info, BuildingInfo::CAPTION_TAG), "ACTIVATE");
}

TEST_F(BuildingInfoHeartsTest, ActivateAsksFirstAndYesSpendsTheStockpileOnTheEventAndCloses)
{
    hearts()->setHeartPressAmount(25);
    BuildingInfo* info = openType(HeartPageRules::BUMPER_SEASON_TYPE);
    ASSERT_NE(info, nullptr);
    tapAction(info);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "SPEND STOCKPILE?");
    EXPECT_EQ(hearts()->getHeartPressAmount(), 25) << "nothing is spent before Yes";
    // The popup's bottom row is locked while the question is up, so the page cannot be left or
    // changed underneath it. Answering No must unlock it, which the next test checks.
    EXPECT_FALSE(info->getBottomMenu()->isTouchEnabled());

    banner()->clickedYesButton();
    step(0.5);
    EXPECT_TRUE(trees()->getGrowthBubbleActive());
    // 25 hearts at 5 minutes each are 125 minutes, or 7500 seconds; after the half-second step the
    // countdown stands at 7499.
    EXPECT_EQ(trees()->getGrowthBubbleTimeLeft(), 125 * 60 - 1);
    EXPECT_EQ(hearts()->getHeartPressAmount(), 0);
    EXPECT_EQ(lastAlert(), "BUMPER SEASON! TIME TO FARM!");
    EXPECT_EQ(shown<BuildingInfo>(), nullptr);
}

TEST_F(BuildingInfoHeartsTest, NoAnswersTheQuestionAndTooFewHeartsAreRefusedWithoutAQuestion)
{
    // Nine hearts serve both halves: one short of the 10 that a minute of fireworks costs, yet
    // enough for the leak at 1 heart a minute, so the same stockpile is first refused and then
    // asked about.
    hearts()->setHeartPressAmount(9);
    BuildingInfo* info = openType(HeartPageRules::FIREWORKS_TYPE);
    ASSERT_NE(info, nullptr);
    tapAction(info);
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(lastAlert(), "INSUFFICIENT HEARTS. COLLECT MORE!");
    EXPECT_EQ(hearts()->getHeartPressAmount(), 9);
    EXPECT_FALSE(trees()->getFireworkActive());
    info->closeSelf();
    step(0.2);

    info = openType(HeartPageRules::ZENIUM_LEAK_TYPE);
    tapAction(info);
    ASSERT_NE(banner(), nullptr);
    banner()->clickedNoButton();
    step(0.3);
    // No must leave the stockpile, the event and the popup as they were before the tap.
    EXPECT_EQ(hearts()->getHeartPressAmount(), 9);
    EXPECT_FALSE(trees()->getZeniumLeakActive());
    EXPECT_TRUE(info->getBottomMenu()->isTouchEnabled());
    EXPECT_EQ(shown<BuildingInfo>(), info);
}

// ---- daily hearts ----

TEST_F(BuildingInfoHeartsTest, TheDailyBonusFillsTheStockpileAndRefusesToPassItsCap)
{
    // The bonus comes in tens and the cap is 1000, so 990 is the highest stockpile that can still
    // take one: 990 + 10 lands exactly on the cap and is allowed.
    hearts()->setHeartPressAmount(990);
    BuildingInfo* info = openType(HeartPageRules::DAILY_HEARTS_TYPE);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tagged(info, BuildingInfo::DAILY_BONUS_TAG), "DAILY BONUS LEFT: 400");
    EXPECT_EQ(tagged(info, BuildingInfo::HEART_LINE_TAG), "HEARTS STOCKPILED: 990");
    EXPECT_EQ(tagged(info, BuildingInfo::CAPTION_TAG), "+10 HEARTS");
    tapAction(info);
    EXPECT_EQ(tagged(info, BuildingInfo::HEART_LINE_TAG), "HEARTS STOCKPILED: 1000");
    EXPECT_EQ(tagged(info, BuildingInfo::DAILY_BONUS_TAG), "DAILY BONUS LEFT: 390");
    // One heart more and the sum would be 1001. The whole bonus is refused rather than cut to 9,
    // and the daily allowance stays at 390.
    hearts()->setHeartPressAmount(991);
    tapAction(info);
    EXPECT_EQ(lastAlert(), "HEART STOCKPILE WILL EXCEED LIMIT (1000)");
    EXPECT_EQ(hearts()->getHeartPressAmount(), 991);
    EXPECT_EQ(tagged(info, BuildingInfo::DAILY_BONUS_TAG), "DAILY BONUS LEFT: 390");
}

// ---- research ----

TEST_F(BuildingInfoHeartsTest, ResearchFromSixToSevenShowsNextLevelMaximumAndRemovesPriceAndButton)
{
    // Six is the last level that can still be raised. The price is read after the level is set, so
    // that it is the price of this very step.
    hearts()->setHeartLevelBy(6);
    const int price = hearts()->returnHeartUpgradeCost();
    // Exactly the price is given, so the purchase must leave 0 and any other charge would show.
    setBux(price);
    BuildingInfo* info = openType(kHeartResearch);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(tagged(info, BuildingInfo::HEART_LINE_TAG),
              "WITH THIS RESEARCH, WE ONLY WILL NEED 4 HEARTS FOR EACH SPECIAL DELIVERY!");
    EXPECT_EQ(tagged(info, BuildingInfo::PRICE_TAG), "Cost: " + std::to_string(price) + "u");
    tapAction(info);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "SPEND " + std::to_string(price) + "u TO UPGRADE?");
    EXPECT_EQ(game()->getBux(), price) << "nothing is paid before Yes";
    banner()->clickedYesButton();
    step(0.3);
    EXPECT_EQ(lastAlert(), "ONE HEART PERMANENTLY FILLED");
    EXPECT_EQ(hearts()->HeartLevel(), 7);
    EXPECT_EQ(game()->getBux(), 0);
    EXPECT_EQ(tagged(info, BuildingInfo::HEART_LINE_TAG), "NEXT LEVEL: MAXIMUM");
    // The price, the caption and the button must be gone from the page, not merely blank, once
    // there is no further level to buy.
    EXPECT_EQ(tagged(info, BuildingInfo::PRICE_TAG), "<none>");
    EXPECT_EQ(tagged(info, BuildingInfo::CAPTION_TAG), "<none>");
    EXPECT_EQ(actionMenu(info), nullptr);
    // Unlike an event's Yes, which closes the popup, a research that does not complete the heart
    // set leaves the page open and updated.
    EXPECT_EQ(shown<BuildingInfo>(), info);
}

TEST_F(BuildingInfoHeartsTest, UnaffordableResearchShowsTheZeniumBannerAndChangesNothing)
{
    const int price = hearts()->returnHeartUpgradeCost();
    // One unit short is the tightest case in which the purchase must fail.
    setBux(price - 1);
    BuildingInfo* info = openType(kHeartResearch);
    ASSERT_NE(info, nullptr);
    tapAction(info);
    // Two banners are told apart here: the Yes/No question, looked up without an argument, must
    // not come up, and the one for missing zenium must.
    EXPECT_EQ(banner(), nullptr);
    EXPECT_NE(banner(CityScreen::kNotEnoughZenium), nullptr);
    EXPECT_EQ(hearts()->HeartLevel(), 0);
    EXPECT_EQ(game()->getBux(), price - 1);
}

TEST_F(BuildingInfoHeartsTest, ResearchThatFillsTheSetsLastHeartClosesThePopupAndCollects)
{
    setBux(1000);
    // One heart is missing from the set, so the heart this research fills completes it and sets
    // off the collection as well as the level.
    hearts()->setHeartNo(HeartRewardSystem::MAX_HEART - 1);
    BuildingInfo* info = openType(kHeartResearch);
    ASSERT_NE(info, nullptr);
    tapAction(info);
    ASSERT_NE(banner(), nullptr);
    banner()->clickedYesButton();
    step(0.3);
    // The level rises at once, while the closing of the popup and the delivery wait for the flash:
    // 0.3 seconds after Yes the popup is still there, after 1.3 it is gone.
    EXPECT_EQ(hearts()->HeartLevel(), 1);
    EXPECT_EQ(shown<BuildingInfo>(), info) << "the flash plays first";
    step(1.0);
    EXPECT_EQ(shown<BuildingInfo>(), nullptr);
    EXPECT_TRUE(hearts()->hasReward()) << "the full set's delivery waits";
}

// ---- daily pet ----

TEST_F(BuildingInfoHeartsTest, TheDailyPetIsGivenOnceAndASecondTapInTheFlashGivesNothing)
{
    BuildingInfo* info = openType(kPetShelter);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(findText(info->getFirstPageNode(), "FREE"), nullptr);
    EXPECT_EQ(tagged(info, BuildingInfo::CAPTION_TAG), "DAILY PET");
    tapAction(info);
    // The daily pet fills the whole set in one go instead of adding a single heart.
    EXPECT_EQ(hearts()->HeartNo(), HeartRewardSystem::MAX_HEART);
    EXPECT_TRUE(hearts()->getHasFreeAnimal());
    EXPECT_EQ(game()->getTotalHeartPacketBoost(), 1);
    EXPECT_TRUE(city->isOpeningDailyPetPacket()) << "its packet opens as the daily pet's";
    EXPECT_FALSE(actionMenu(info)->isTouchEnabled());
    // The count is put back to 0 so that a second gift would be visible; with the set still full
    // it could go unnoticed.
    hearts()->setHeartNo(0);
    tapAction(info);
    // The tap only proves that the disabled menu ignores it. Calling the handler directly proves
    // that the handler itself also refuses a second time.
    info->confirmAllHeartCollected(nullptr);
    EXPECT_EQ(hearts()->HeartNo(), 0) << "a second tap gives nothing";
    EXPECT_EQ(game()->getTotalHeartPacketBoost(), 1);
    step(1.0);
    EXPECT_EQ(shown<BuildingInfo>(), nullptr);

    // Opened again the same day: closed, counting down to midnight.
    info = openType(kPetShelter);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(findText(info->getFirstPageNode(), "FREE"), nullptr);
    // Both values count to the same midnight, so the page's countdown is compared with the shared
    // clock rather than with a fixed number.
    EXPECT_EQ(info->getCountdownSeconds(), SharedData::getTimeToMidnightDiff());
    const std::string first = tagged(info, BuildingInfo::CAPTION_TAG);
    // Once the day's pet is taken the button gives nothing, and the boost stays at 1.
    tapAction(info);
    EXPECT_EQ(game()->getTotalHeartPacketBoost(), 1);
    step(2.0);
    EXPECT_NE(tagged(info, BuildingInfo::CAPTION_TAG), first);
}

// ---- the heart press ----

class HeartPressTest : public BuildingInfoHeartsTest {
protected:
    // A cottage whose first row's two clones both have a job, with the
    // heart over it, and its popup open.
    BuildingInfo* openWithHeart()
    {
        house = builtAt(20, 20, kPodCottage);
        // Each clone is entered in three places that have to agree: its own residence, the house's
        // slot and the game's list of all humans. The slots get professions 3 and 4, so both
        // clones count as employed.
        for (int slot = 0; slot < 2; ++slot) {
            Human* clone = Human::create();
            clone->setProfession(3 + slot);
            clone->setResidence(house->getLocation());
            house->getHumanSlot()->setObject(clone, slot);
            game()->getAllHuman()->addObject(clone);
        }
        // The heart is placed before the popup opens, since the page is expected to show its heart
        // menu from the start.
        hearts()->setCurrentHeartLocation(house->getLocation());
        game()->setLocation(house->getLocation());
        open(PopupId::BuildingInfo);
        return shown<BuildingInfo>();
    }
    // Without a heart on the page the point lies far off the screen, so a touch there hits nothing
    // instead of the test crashing on a null node.
    engine::Point heartButton(const BuildingInfo* info) const
    {
        auto* menu = info->getFirstPageNode()->getChildByTag(BuildingInfo::HEART_MENU_TAG);
        auto* heart = menu ? menu->getChildByTag(1) : nullptr;
        return heart ? heart->convertToWorldSpaceAR({0, 0}) : engine::Point(-1000, -1000);
    }
    static constexpr int kPodCottage = 1001;
    // Set by openWithHeart and null before it.
    Terrain* house = nullptr;
};

TEST_F(HeartPressTest, LettingGoTooSoonShrinksTheHeartAwayCollectsNothingAndGivesTheMenusBack)
{
    BuildingInfo* info = openWithHeart();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->getFirstPageNode()->getChildByTag(BuildingInfo::HEART_MENU_TAG), nullptr);
    const engine::Point at = heartButton(info);
    // Down and up are sent separately, because the time between them is what decides whether the
    // heart is collected.
    touchDown(at.x, at.y);
    step(0.1);
    EXPECT_NE(info->getChildByTag(BuildingInfo::HEART_SPRITE_TAG), nullptr);
    EXPECT_NE(info->getChildByTag(BuildingInfo::HEART_OUTLINE_TAG), nullptr);
    EXPECT_FALSE(info->getBottomMenu()->isTouchEnabled());
    // The hold lasts 1.1 seconds, well short of the two seconds the heart needs at the least to
    // reach full size.
    step(1.0);
    touchUp(at.x, at.y);
    step(0.1);
    EXPECT_EQ(info->getChildByTag(BuildingInfo::HEART_SPRITE_TAG), nullptr);
    EXPECT_EQ(info->getChildByTag(BuildingInfo::HEART_OUTLINE_TAG), nullptr);
    EXPECT_EQ(info->getChildByTag(BuildingInfo::RELEASE_TEXT_TAG), nullptr);
    EXPECT_FALSE(info->heartSoundPlaying());
    EXPECT_TRUE(info->getBottomMenu()->isTouchEnabled());
    // Another second passes before the count is read, so a collection that came late would still
    // be caught.
    step(1.0);
    EXPECT_EQ(hearts()->HeartNo(), 0);
    EXPECT_EQ(shown<BuildingInfo>(), info);
    EXPECT_NE(info->getFirstPageNode()->getChildByTag(BuildingInfo::HEART_MENU_TAG), nullptr)
        << "the heart stays to be held again";
}

TEST_F(HeartPressTest, AHoldWhoseTouchIsTakenAwayIsLetGoAndGivesTheMenusBack)
{
    BuildingInfo* info = openWithHeart();
    ASSERT_NE(info, nullptr);
    const engine::Point at = heartButton(info);
    touchDown(at.x, at.y);
    step(1.0);
    // This makes sure the hold had really begun; otherwise the checks after the cancel would pass
    // without anything having been let go.
    ASSERT_FALSE(info->getBottomMenu()->isTouchEnabled());
    // A cancelled touch never sends its touch up, so the popup has to end the hold here, or its
    // menus would stay locked and the sound would go on.
    touchCancel(at.x, at.y);
    step(0.6);
    EXPECT_EQ(info->getChildByTag(BuildingInfo::HEART_SPRITE_TAG), nullptr);
    EXPECT_FALSE(info->heartSoundPlaying());
    EXPECT_TRUE(info->getBottomMenu()->isTouchEnabled());
    EXPECT_EQ(hearts()->HeartNo(), 0);
    EXPECT_EQ(shown<BuildingInfo>(), info);
}

TEST_F(HeartPressTest, HeldToFullSizeTheHeartSaysLetGoAndItsReleaseFlashesClosesAndCollectsOnce)
{
    // With storing on, a finished press also adds one heart to the stockpile, which gives the test
    // a second count that must rise only once.
    game()->setStoreHeartPress(true);
    BuildingInfo* info = openWithHeart();
    ASSERT_NE(info, nullptr);
    const engine::Point at = heartButton(info);
    touchDown(at.x, at.y);
    // The heart grows for two to four seconds.
    step(4.2);
    auto* release = dynamic_cast<engine::LabelTTF*>(info->getChildByTag(BuildingInfo::RELEASE_TEXT_TAG));
    ASSERT_NE(release, nullptr);
    EXPECT_FALSE(release->getString().empty());
    // The finger may wander while it holds.
    touchMove(at.x + 40, at.y - 30);
    touchUp(at.x + 40, at.y - 30);
    step(0.1);
    // The stockpile is credited on release, while the heart of the set is added only when the
    // flash is over. The two counts are therefore checked at different moments.
    EXPECT_EQ(hearts()->getHeartPressAmount(), 1) << "a stored press";
    EXPECT_EQ(info->getFirstPageNode()->getChildByTag(BuildingInfo::HEART_MENU_TAG), nullptr);
    EXPECT_EQ(info->getChildByTag(BuildingInfo::HEART_SPRITE_TAG), nullptr);
    // The menus stay locked through the flash, so nothing else can be tapped before the popup
    // closes itself.
    EXPECT_FALSE(info->getBottomMenu()->isTouchEnabled());
    EXPECT_EQ(hearts()->HeartNo(), 0) << "collected after the flash";
    step(1.0);
    EXPECT_EQ(shown<BuildingInfo>(), nullptr);
    EXPECT_EQ(hearts()->HeartNo(), 1);
    // Still 1 after closing: the end of the flash must not store the same press again.
    EXPECT_EQ(hearts()->getHeartPressAmount(), 1);
}

} // namespace
