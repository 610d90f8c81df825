// The credits gallery and its cards: the road from the sheriff's office, the
// warm tiles in pages of 4 x 4, a card's texts, its one-time gift (kept
// through a save), the egg of the Easter event and achievement 33.

#include "city/BuildingInfoTestSupport.h"

#include "clones/CreditsGalleryMenu.h"
#include "clones/GalleryCreditsCard.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/base/Bool.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Image.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "progression/AchievementSystem.h"
#include "progression/MissionSystem.h"
#include "ui/SlidingMenuGrid.h"
#include "state/Constants.h"
#include "state/Utilities.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Type of the building whose SEARCH button leads to the gallery.
constexpr int kMostWanted = 56;
// Key of the Easter event's mission in the mission dictionaries.
constexpr int kEasterMission = 8;

// Entries of the credits table the cases lean on.
constexpr int kGiftCard = 1;       // "Reward" Y
// This card has a gift as well, so the gift case uses it to show that claims are kept card by
// card.
constexpr int kEggCard = 2;        // "Reward" Y, "Event" 8-4-4
constexpr int kPlainCard = 3;      // "Reward" N
constexpr int kQuietCard = 20;     // no "Quote"

using gftest::UnlockRecorder;

// Fixture that drives the gallery much as a player does: it opens the popup, turns to a tile's
// page, presses the tile and lets time pass. The unlock recorder runs beside each case.
class CreditsGalleryTest : public binfotest::BuildingInfoTest {
protected:

    CreditsGalleryMenu* openGallery()
    {
        open(CreditsGalleryMenu::kPopupId);
        return shown<CreditsGalleryMenu>();
    }
    // Opens the card of a credit, counted from 1, and returns it, or null when there is no such
    // tile or no card came up. The gallery must have no card open, since an open one switches the
    // grid off and would be the one found.
    GalleryCreditsCard* openCard(CreditsGalleryMenu* gallery, int index)
    {
        engine::MenuItem* tile = gallery->tileAt(index);
        if (!tile) {
            return nullptr;
        }
        // Sixteen tiles fill a page and pages count from 0, so credits 1 to 16 give page 0 and
        // credit 20 gives 19 / 16 = 1. The tile's page has to be in view before the press.
        gallery->getGrid()->gotoPage((index - 1) / 16, false);
        step(0.1);
        press(tile);
        step(0.1);
        return cardOn(gallery);
    }
    // An open card is a direct child of the gallery. Null means that none is open, which the cases
    // also use to check that a card has closed.
    static GalleryCreditsCard* cardOn(CreditsGalleryMenu* gallery)
    {
        for (engine::Node* child : gallery->getChildren()) {
            if (auto* card = dynamic_cast<GalleryCreditsCard*>(child)) {
                return card;
            }
        }
        return nullptr;
    }
    // Expected texts come from the credits table itself, so rewording an entry does not break the
    // cases.
    static std::string entryText(int index, const char* key)
    {
        return Utilities::getValueSafely(GalleryCreditsCard::creditEntry(index), key);
    }
    // False both for a menu that was not made and for one that is off the screen. Where that
    // difference matters, the cases compare the menu with nullptr.
    static bool showsButton(const engine::Menu* menu) { return menu && shownOnScreen(menu); }
    void saveAndReload()
    {
        const std::string path = constants::savePath();
        ASSERT_TRUE(game()->writeSaveFile(path.c_str()));
        // The running game is dropped before loading, so whatever is found afterwards must have
        // come from the save. Fetch the game's parts again after this call; pointers taken earlier
        // belong to the old game.
        SharedData::forceKill();
        ASSERT_TRUE(game()->loadSharedDataFromFile(path.c_str()));
    }

    UnlockRecorder unlocks;
    // Refers to the recorder's own list, so it has to stay declared after `unlocks`: members are
    // initialised in the order of their declaration.
    std::vector<int>& unlocked = unlocks.ids;
};

TEST_F(CreditsGalleryTest, TheSheriffsSearchOpensTheCreditsInPagesOfSixteen)
{
    ASSERT_NE(tapOn(builtAt(20, 20, kMostWanted)), nullptr);
    // Sounds are counted from here, so that those played on the way to this point don't matter.
    const long taps = timesPlayed("tap_03.mp3");
    ASSERT_TRUE(tapText("SEARCH"));
    step(0.2);
    CreditsGalleryMenu* gallery = shown<CreditsGalleryMenu>();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(timesPlayed("tap_03.mp3"), taps + 1);
    EXPECT_EQ(page(), 19);
    EXPECT_NE(findText(gallery, "CREDITS"), nullptr);

    const int count = CreditsGalleryMenu::creditCount();
    // With 17 to 32 credits there are exactly two pages, which the labels 1/2 and 2/2 and the
    // arrow checks below rely on.
    ASSERT_GT(count, 16) << "two pages of the 4 x 4 grid";
    ASSERT_LE(count, 32);
    EXPECT_EQ(gallery->getGrid()->getItems()->count(), static_cast<std::size_t>(count));
    EXPECT_EQ(gallery->getPageLabel()->getString(), "1/2");
    EXPECT_TRUE(gallery->getNextArrowMenu()->isVisible());
    EXPECT_FALSE(gallery->getPreviousArrowMenu()->isVisible());

    press(gallery->getNextArrowMenu()->getChildren().front());
    // Gives the page turn time to finish before the page and arrows are read.
    step(1);
    EXPECT_EQ(gallery->getGrid()->getCurrentPage(), 1);
    EXPECT_EQ(gallery->getPageLabel()->getString(), "2/2");
    EXPECT_FALSE(gallery->getNextArrowMenu()->isVisible());
    EXPECT_TRUE(gallery->getPreviousArrowMenu()->isVisible());
    // The last page goes no further.
    gallery->goNextPage();
    step(1);
    // The arrow is hidden by now, so the method was called directly; index 1 is the last page,
    // counted from 0.
    EXPECT_EQ(gallery->getGrid()->getCurrentPage(), 1);

    // The close button hands the city back.
    press(gallery->getCloseMenu()->getChildren().front());
    step(0.2);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(page(), 0);
}

TEST_F(CreditsGalleryTest, EveryTileIsWarmAndHoldsItsPersonsPicture)
{
    CreditsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // Collects the distinct red values, to show at the end that the tiles don't all share one
    // tint.
    std::set<int> reds;
    for (int index = 1; index <= CreditsGalleryMenu::creditCount(); ++index) {
        SCOPED_TRACE(index);
        auto* tile = dynamic_cast<engine::MenuItemSprite*>(gallery->tileAt(index));
        ASSERT_NE(tile, nullptr);
        const engine::Color3B tint = tile->getNormalImage()->getColor();
        EXPECT_GE(tint.r, 200);
        EXPECT_GE(tint.g, 156);
        EXPECT_GE(tint.b, 56);
        EXPECT_LE(tint.b, 65);
        reds.insert(tint.r);
        EXPECT_FLOAT_EQ(tile->getScale(), CreditsGalleryMenu::kTileScale);
        engine::Sprite* picture = nullptr;
        // The tile's own normal and selected images can be sprites among its children too, so both
        // are passed over; the sprite that remains is the person's picture.
        for (engine::Node* child : tile->getChildren()) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && child != tile->getNormalImage() &&
                                                                     child != tile->getSelectedImage()) {
                picture = sprite;
            }
        }
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPictureName(), entryText(index, "Image") + ".png");
        EXPECT_EQ(picture->getPosition(), engine::Point(35, 35));
        // As large as it may be while it stays inside its box.
        EXPECT_LE(picture->getScale(), CreditsGalleryMenu::kPictureScale);
        // The drawn height is the picture's own height times its scale, and it must leave the box
        // margin free. The 0.01 allows for rounding in the float arithmetic.
        EXPECT_LE(picture->getContentSize().height * picture->getScale(),
                  tile->getContentSize().height - CreditsGalleryMenu::kBoxMargin + 0.01f);
    }
    // Two different reds are enough, since drawn values may repeat.
    EXPECT_GT(reds.size(), 1u) << "the tints are drawn, not fixed";
}

TEST_F(CreditsGalleryTest, ACardShowsThePersonInCapitalsAndClosingGivesTheGalleryBack)
{
    CreditsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    const long taps = timesPlayed("tap_03.mp3");
    GalleryCreditsCard* card = openCard(gallery, kPlainCard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(timesPlayed("tap_03.mp3"), taps + 1);
    // While a card is open, the grid and the close button under it must not react to touches meant
    // for the card.
    EXPECT_FALSE(gallery->getGrid()->isTouchEnabled());
    EXPECT_FALSE(gallery->getCloseMenu()->isTouchEnabled());
    // The card shows its texts in capitals, so each table text is raised to capitals before it is
    // looked for.
    for (const char* key : {"Affiliation", "Title", "Name", "Quote"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(findText(card, Utilities::toUpperCopy(entryText(kPlainCard, key))), nullptr);
    }
    // Without a reward in the entry the menu is not made at all, rather than made and hidden.
    EXPECT_EQ(card->getGiftMenu(), nullptr) << "no gift on this card";
    EXPECT_EQ(card->getEggMenu(), nullptr);

    press(card->getCloseBtn()->getChildren().front());
    step(0.1);
    EXPECT_EQ(cardOn(gallery), nullptr);
    EXPECT_EQ(timesPlayed("tap_03.mp3"), taps + 2);
    // Closing the card has to switch both back on, or the gallery could be neither browsed nor
    // closed by touch.
    EXPECT_TRUE(gallery->getGrid()->isTouchEnabled());
    EXPECT_TRUE(gallery->getCloseMenu()->isTouchEnabled());

    // The back key closes the card first, then the gallery.
    ASSERT_NE(openCard(gallery, kPlainCard), nullptr);
    backKey();
    step(0.1);
    EXPECT_EQ(cardOn(gallery), nullptr);
    // The first back key took only the card; the very same gallery must still be the popup on
    // show.
    EXPECT_EQ(shown<CreditsGalleryMenu>(), gallery);
    backKey();
    step(0.2);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
}

TEST_F(CreditsGalleryTest, AnItemWithoutCreditOpensNoCardAndLeavesTheGalleryWorking)
{
    CreditsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // Credits count from 1, so creditCount() is the last valid index and one more has no tile.
    EXPECT_EQ(gallery->tileAt(CreditsGalleryMenu::creditCount() + 1), nullptr);
    // A bare node whose tag names no credit stands for a click that leads nowhere.
    engine::Node* stray = engine::Node::create();
    stray->setTag(CreditsGalleryMenu::creditCount() + 1);
    gallery->itemClick(stray);
    step(0.1);
    EXPECT_EQ(cardOn(gallery), nullptr);
    // A click that opens no card must not leave the grid switched off, as no card would ever close
    // to switch it on again.
    EXPECT_TRUE(gallery->getGrid()->isTouchEnabled());
    EXPECT_EQ(GalleryCreditsCard::createPopup(-1, false, nullptr, nullptr), nullptr);
}

TEST_F(CreditsGalleryTest, ACardWithoutQuoteShowsAnEmptyQuote)
{
    // Checks the table first: if the entry had a quote, the case would no longer be about a
    // missing one.
    ASSERT_EQ(GalleryCreditsCard::creditEntry(kQuietCard)->objectForKey("Quote"), nullptr);
    CreditsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    GalleryCreditsCard* card = openCard(gallery, kQuietCard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getQuoteLabel()->getString(), "");
    EXPECT_NE(findText(card, Utilities::toUpperCopy(entryText(kQuietCard, "Name"))), nullptr);
}

TEST_F(CreditsGalleryTest, TheGiftIsGivenOncePerSavedGame)
{
    // Started before the gift is pressed, so that the alert about the claim is recorded.
    popuptest::GeneralAlerts* alerts = popuptest::GeneralAlerts::start();
    CreditsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    GalleryCreditsCard* card = openCard(gallery, kGiftCard);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(showsButton(card->getGiftMenu()));
    // The gift is measured against this balance: one more after the claim, and still just one more
    // after the second tap and the reload.
    const int bux = game()->getBux();
    press(card->getGiftMenu()->getChildren().front());
    step(0.1);
    EXPECT_EQ(game()->getBux(), bux + 1);
    EXPECT_FALSE(showsButton(card->getGiftMenu()));
    // The claim is stored under the card's index as the text Y, and the saved game has to bring it
    // back.
    auto* claimed = engine::dynamicCast<engine::String>(game()->getCreditsRewardDict()->objectForKey(kGiftCard));
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(claimed->getStdString(), "Y");
    EXPECT_EQ(std::count(alerts->messages.begin(), alerts->messages.end(), "REWARD CLAIMED: 1 LOVELY ZENIUM"), 1);
    // A second tap on the going button gives nothing more.
    card->giveReward(card->getGiftMenu()->getChildren().front());
    EXPECT_EQ(game()->getBux(), bux + 1);
    alerts->stop();

    card->closeSelf();
    step(0.1);
    GalleryCreditsCard* again = openCard(gallery, kGiftCard);
    ASSERT_NE(again, nullptr);
    // A card opened after the claim has no gift menu at all, while the one claimed a moment ago
    // merely stopped showing it.
    EXPECT_EQ(again->getGiftMenu(), nullptr);
    // Another card's gift is its own.
    again->closeSelf();
    step(0.1);
    GalleryCreditsCard* other = openCard(gallery, kEggCard);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(showsButton(other->getGiftMenu()));

    gallery->closeSelf();
    step(0.2);
    saveAndReload();
    // The city is built anew because the game it was showing has been replaced by the loaded one.
    rebuildCity();
    step(1.1);
    CreditsGalleryMenu* reloaded = openGallery();
    ASSERT_NE(reloaded, nullptr);
    GalleryCreditsCard* afterLoad = openCard(reloaded, kGiftCard);
    ASSERT_NE(afterLoad, nullptr);
    EXPECT_EQ(afterLoad->getGiftMenu(), nullptr);
    // The balance came through the save with the single gift in it, neither lost nor given again.
    EXPECT_EQ(game()->getBux(), bux + 1);
}

TEST_F(CreditsGalleryTest, TheEasterEggShowsOnlyDuringTheEventUntilItIsFound)
{
    // The rest of the case leans on this text: the egg's picture is Egg_4.png and its find is
    // recorded under key 4 of mission 8.
    ASSERT_EQ(entryText(kEggCard, "Event"), "8-4-4");
    CreditsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    GalleryCreditsCard* card = openCard(gallery, kEggCard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getEggMenu(), nullptr) << "no egg outside the Easter event";
    EXPECT_FALSE(card->getHasEventItem());
    card->closeSelf();
    step(0.1);

    // The gallery stays open while the event starts; it is the card opened next that has to take
    // notice.
    game()->setHaveEasterEvent(true);
    card = openCard(gallery, kEggCard);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(showsButton(card->getEggMenu()));
    EXPECT_TRUE(card->getHasEventItem());
    auto* egg = dynamic_cast<engine::MenuItemSprite*>(card->getEggMenu()->getChildren().front());
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(egg->getNormalImage())->getPictureName(), "Egg_4.png");
    EXPECT_EQ(egg->getPosition(), card->getCenter() + engine::Point(-50, 160));
    press(egg);
    step(0.1);
    EXPECT_FALSE(showsButton(card->getEggMenu()));
    // The mission's record is a dictionary of its own, in which each find has a key. The assertion
    // below guards against the record not having been made.
    auto* cells = engine::dynamicCast<engine::Dictionary>(
        game()->getMissionSys()->getMissionReqDoneDict()->objectForKey(kEasterMission));
    ASSERT_NE(cells, nullptr);
    EXPECT_NE(cells->objectForKey("4"), nullptr);
    card->closeSelf();
    step(0.1);
    card = openCard(gallery, kEggCard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getEggMenu(), nullptr) << "found already";
    card->closeSelf();
    step(0.1);

    // Once the mission is done no credit hides an egg.
    game()->getMissionSys()->getUniqueDoneDict()->setObject(engine::Integer::create(1), kEasterMission);
    // The found egg is wiped from the record, so that only the finished mission can be what keeps
    // the egg away. Without this the earlier find would hide it and the rule would go untested.
    cells->removeAllObjects();
    card = openCard(gallery, kEggCard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getEggMenu(), nullptr);
}

TEST_F(CreditsGalleryTest, TheFirstOpeningCompletesAchievementThirtyThreeOnce)
{
    AchievementSystem* achievements = game()->getAchievementSys();
    ASSERT_NE(achievements, nullptr);
    // A game that had already seen the credits would make the checks on the first opening
    // meaningless.
    ASSERT_FALSE(achievements->getVisitCredit());
    CreditsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    EXPECT_TRUE(achievements->getVisitCredit());
    EXPECT_TRUE(achievements->isAchievementUnlock(CreditsGalleryMenu::kAchievement));
    EXPECT_EQ(achievements->getLastUnlockedId(), CreditsGalleryMenu::kAchievement);
    // Its Zenium waits to be claimed.
    EXPECT_FALSE(achievements->isRewardClaim(CreditsGalleryMenu::kAchievement));
    // Comparing the whole list shows that this opening unlocked achievement 33 once and nothing
    // else.
    EXPECT_EQ(unlocked, std::vector<int>{CreditsGalleryMenu::kAchievement});

    gallery->closeSelf();
    step(0.2);
    // Takes the reward off the waiting ones, after which isRewardClaim answers true. If the next
    // opening completed the achievement again, the reward would be waiting once more and the last
    // check would fail.
    achievements->removeClaim(CreditsGalleryMenu::kAchievement);
    ASSERT_NE(openGallery(), nullptr);
    EXPECT_EQ(unlocked.size(), 1u) << "later openings change nothing";
    EXPECT_TRUE(achievements->isRewardClaim(CreditsGalleryMenu::kAchievement));

    // The flag comes back with the saved progress.
    shown<CreditsGalleryMenu>()->closeSelf();
    step(0.2);
    saveAndReload();
    // Asked of the reloaded game; `achievements` still points into the one that saveAndReload
    // dropped.
    EXPECT_TRUE(game()->getAchievementSys()->getVisitCredit());
}

// Puts the gallery fixture on a city drawn off the screen, so the same helpers serve while the
// frames can be read back as pixels.
class CreditsScreenshotTest : public shottest::OffscreenCityTest<CreditsGalleryTest> {
protected:
    engine::Image* shootAs(const char* name) { return shottest::kept(shoot(), name); }
};

TEST_F(CreditsScreenshotTest, TheTilesAndTheCardAreDrawnInTheirColours)
{
    step(1.1);
    CreditsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    step(0.5);
    engine::Image* tiles = shootAs("credits-gallery.png");
    ASSERT_NE(tiles, nullptr);
    // The first tile's box, off its picture, shows the warm tint it was given.
    engine::MenuItem* first = gallery->tileAt(1);
    ASSERT_NE(first, nullptr);
    // The picture is centred at (35, 35) in the tile, so a point at the same height but only 6
    // from the left edge falls on the box beside it. Pixels are read in world coordinates, hence
    // the conversion.
    const engine::Point corner = first->convertToWorldSpace(engine::Point(6, 35));
    const engine::Color4B box = at(tiles, static_cast<int>(corner.x), static_cast<int>(corner.y));
    // The bounds are looser than those for the tint itself, 200 and 65, because this is the colour
    // of the drawn box and not the bare tint.
    EXPECT_GE(box.r, 150);
    EXPECT_LE(box.b, 80);

    // Set before the card opens, so that the egg is in the shot too.
    game()->setHaveEasterEvent(true);
    GalleryCreditsCard* card = openCard(gallery, kEggCard);
    ASSERT_NE(card, nullptr);
    step(0.5);
    engine::Image* shot = shootAs("credits-card.png");
    ASSERT_NE(shot, nullptr);
    // The portrait fills the middle of the card: its pixels are not the card's.
    const engine::Point c = card->getCenter();
    const engine::Color4B middle = at(shot, static_cast<int>(c.x), static_cast<int>(c.y + 10));
    // Taken at the same height as the middle but 110 to the left, off the portrait. Had the
    // portrait not been drawn, both points could show the same card colour.
    const engine::Color4B edge = at(shot, static_cast<int>(c.x) - 110, static_cast<int>(c.y + 10));
    EXPECT_FALSE(near(middle, edge, 20));
}

TEST_F(CreditsScreenshotTest, EveryCardsTextsFitInsideItsFrame)
{
    step(1.1);
    CreditsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // Every credit is opened in turn, including those on the second page, since openCard turns to
    // the right one.
    for (int index = 1; index <= CreditsGalleryMenu::creditCount(); ++index) {
        SCOPED_TRACE(index);
        GalleryCreditsCard* card = openCard(gallery, index);
        ASSERT_NE(card, nullptr);
        for (const char* key : {"Affiliation", "Title", "Name"}) {
            // The label is found by the text it should show, so a missing or altered text fails
            // here before its width is measured.
            engine::LabelTTF* label = findText(card, Utilities::toUpperCopy(entryText(index, key)));
            ASSERT_NE(label, nullptr) << key;
            // The width is that of the label's content, and 240 is the most these three lines may
            // take.
            EXPECT_LE(label->getContentSize().width, 240) << key << " " << label->getString();
        }
        // The card must go before the next round: cardOn returns the first card it meets, and the
        // grid takes no touches while one is open.
        card->closeSelf();
        step(0.1);
    }
}

} // namespace
