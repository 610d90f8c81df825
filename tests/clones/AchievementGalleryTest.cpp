// The achievements gallery and its card as a player uses them: the road from
// the memorial, the tiles and the refresh button of the first page, a card's
// texts and its COLLECT button, paid once, the coin gone from the tile.

#include "city/BuildingInfoTestSupport.h"

#include "clones/AchievementGalleryMenu.h"
#include "clones/GalleryAchievementCard.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/render/Sprite.h"
#include "progression/AchievementSystem.h"
#include "ui/PixelatedLabel.h"
#include "ui/SlidingMenuGrid.h"
#include "state/Utilities.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kMemorial = 50;
constexpr int kDeleted = 22; // 1 Zenium
constexpr int kNoReward = 36;

// The fixture drives the gallery through presses and steps of the running city. Its helpers look
// tiles and cards up anew on each call, so a test sees what is on screen at that moment.
class AchievementGalleryTest : public binfotest::BuildingInfoTest {
protected:
    AchievementSystem* achievements() const { return game()->getAchievementSys(); }
    void unlock(int id) { achievements()->checkCondition(id, achievements()->targetOf(id)); }

    // Opens the popup by its id, skipping the road from the memorial, which the first test walks
    // in full.
    AchievementGalleryMenu* openGallery()
    {
        open(AchievementGalleryMenu::kPopupId);
        return shown<AchievementGalleryMenu>();
    }
    // Presses the tile as a player would and lets a moment pass before looking for the card. Null
    // means that the id has no tile or that the press opened nothing.
    GalleryAchievementCard* openCard(AchievementGalleryMenu* gallery, int id)
    {
        engine::MenuItem* tile = gallery->tileAt(id);
        if (!tile) {
            return nullptr;
        }
        press(tile);
        step(0.1);
        return cardOn(gallery);
    }
    // The card is a direct child of the gallery, not a popup of its own, so the gallery's children
    // are searched and the gallery stays the shown popup.
    static GalleryAchievementCard* cardOn(AchievementGalleryMenu* gallery)
    {
        for (engine::Node* child : gallery->getChildren()) {
            if (auto* card = dynamic_cast<GalleryAchievementCard*>(child)) {
                return card;
            }
        }
        return nullptr;
    }
    // The coin is a child sprite with a fixed tag. A missing tile counts as having no coin.
    static bool hasCoin(engine::MenuItem* tile)
    {
        return tile && tile->getChildByTag(GalleryAchievementCard::BUX_SPRITE_TAG) != nullptr;
    }
    // Gives the picture name of the tile's normal image, or an empty text when the tile is missing
    // or is not built from a sprite, so a comparison fails instead of crashing.
    static std::string pictureOf(engine::MenuItem* tile)
    {
        auto* image = dynamic_cast<engine::MenuItemImage*>(tile);
        auto* sprite = image ? dynamic_cast<engine::Sprite*>(image->getNormalImage()) : nullptr;
        return sprite ? sprite->getPictureName() : std::string();
    }
};

TEST_F(AchievementGalleryTest, TheMemorialOpensTheGalleryWhichCountsItsOwnAchievement)
{
    // The memorial is built and tapped on the map, so the test also covers the link from the
    // building's panel to the gallery.
    ASSERT_NE(tapOn(builtAt(20, 20, kMemorial)), nullptr);
    EXPECT_NE(findText(city->getPopupLayer(), "WE WILL NEVER FORGET!"), nullptr);
    ASSERT_TRUE(tapText("ACHIEVEMENTS"));
    step(0.2);
    AchievementGalleryMenu* gallery = shown<AchievementGalleryMenu>();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(page(), 19);
    EXPECT_TRUE(achievements()->isAchievementUnlock(34));

    // The visit counts before the tiles are made: its own tile shows it.
    const std::size_t tiles = gallery->getGrid()->getItems()->count();
    // 77 achievements less the unearnable 9 and three locked secrets, two of which are looked up
    // below.
    EXPECT_EQ(tiles, 73u);
    EXPECT_EQ(gallery->tileAt(9), nullptr);
    EXPECT_EQ(gallery->tileAt(47), nullptr);
    EXPECT_EQ(gallery->getPageLabel()->getString(), "1/5");
    EXPECT_TRUE(gallery->getRefreshMenu()->isVisible());
    EXPECT_FALSE(gallery->getPreviousArrowMenu()->isVisible());
    // The badge and the coin appear without a refresh, which shows that the visit was counted
    // before this tile was built.
    EXPECT_TRUE(hasCoin(gallery->tileAt(34))) << "unlocked on opening, its reward waits";
    EXPECT_EQ(pictureOf(gallery->tileAt(34)), "Achievement_34.png");
    EXPECT_EQ(pictureOf(gallery->tileAt(1)), achievements()->getLockedImageName() + ".png");

    // The refresh button stands on the first page only.
    press(gallery->getNextArrowMenu()->getChildren().front());
    // A full second gives the page change time to finish before the label and the buttons are
    // read.
    step(1);
    EXPECT_EQ(gallery->getPageLabel()->getString(), "2/5");
    EXPECT_FALSE(gallery->getRefreshMenu()->isVisible());
    EXPECT_TRUE(gallery->getPreviousArrowMenu()->isVisible());
    press(gallery->getPreviousArrowMenu()->getChildren().front());
    step(1);
    EXPECT_TRUE(gallery->getRefreshMenu()->isVisible());

    // Refreshed, an achievement reached since shows at once.
    unlock(47);
    press(gallery->getRefreshMenu()->getChildren().front());
    step(0.2);
    EXPECT_NE(gallery->tileAt(47), nullptr);
    // The secret 47 is the one tile added, so the count goes from 73 to 74.
    EXPECT_EQ(gallery->getGrid()->getItems()->count(), tiles + 1);

    press(gallery->getCloseMenu()->getChildren().front());
    step(0.2);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
}

TEST_F(AchievementGalleryTest, CollectingPaysOnceAndTheCoinAndButtonGoAtOnce)
{
    unlock(kDeleted);
    AchievementGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(hasCoin(gallery->tileAt(kDeleted)));
    // Started before the card is used so that it catches the collecting message; it runs until
    // stop() near the end of the collecting steps.
    popuptest::GeneralAlerts* alerts = popuptest::GeneralAlerts::start();

    GalleryAchievementCard* card = openCard(gallery, kDeleted);
    ASSERT_NE(card, nullptr);
    // While a card is open the tiles and the refresh button behind it take no touches, so a press
    // cannot open a second card or rebuild the tiles under it.
    EXPECT_FALSE(gallery->getGrid()->isTouchEnabled());
    EXPECT_FALSE(gallery->getRefreshMenu()->isTouchEnabled());
    // The expected texts come from the achievement's own row, so the test holds when the wording
    // changes. Rows are keyed by the id as text.
    const engine::Dictionary* entry =
        engine::dynamicCast<engine::Dictionary>(achievements()->getAchievementDict()->objectForKey("22"));
    for (const char* key : {"Name", "UnlockedDescription"}) {
        // The card shows its texts in capitals, so the table's text is raised before the search.
        // The cast is there because the getter takes a non-const dictionary.
        EXPECT_NE(findText(card, Utilities::toUpperCopy(Utilities::getValueSafely(const_cast<engine::Dictionary*>(entry), key))),
                  nullptr)
            << key;
    }
    EXPECT_NE(findText(card, "REWARD: 1 ZENIUM"), nullptr);
    ASSERT_NE(card->getCollectMenu(), nullptr);
    // With a reward waiting, the label already exists but is hidden; collecting makes it visible.
    EXPECT_FALSE(card->getCollectedLabel()->isVisible());

    const int bux = game()->getBux();
    engine::Node* button = card->getCollectMenu()->getChildren().front();
    // Collecting removes the menu that holds this button. The extra reference keeps the button
    // alive for the second call below and is given back by release().
    button->retain();
    press(button);
    step(0.1);
    EXPECT_EQ(game()->getBux(), bux + 1);
    EXPECT_EQ(card->getCollectMenu(), nullptr);
    EXPECT_EQ(findText(card, "COLLECT"), nullptr);
    EXPECT_TRUE(card->getCollectedLabel()->isVisible());
    // The tile behind the open card loses its coin at once, without a refresh or a reopened
    // gallery.
    EXPECT_FALSE(hasCoin(gallery->tileAt(kDeleted)));
    EXPECT_EQ(std::count(alerts->messages.begin(), alerts->messages.end(), "REWARD COLLECTED"), 1);
    // The button's action again, as a second tap inside the same frame.
    card->claimReward(button);
    button->release();
    EXPECT_EQ(game()->getBux(), bux + 1);
    // Still one message and one Zenium more than at the start: the repeated action neither pays
    // nor announces again.
    EXPECT_EQ(std::count(alerts->messages.begin(), alerts->messages.end(), "REWARD COLLECTED"), 1);
    alerts->stop();

    press(card->getCloseBtn()->getChildren().front());
    step(0.1);
    EXPECT_EQ(cardOn(gallery), nullptr);
    // Closing the card must hand touches back, or the gallery would stay dead behind it.
    EXPECT_TRUE(gallery->getGrid()->isTouchEnabled());
    EXPECT_TRUE(gallery->getRefreshMenu()->isTouchEnabled());

    // Opened again: collected, nothing to press.
    GalleryAchievementCard* again = openCard(gallery, kDeleted);
    ASSERT_NE(again, nullptr);
    // A new card reads the stored claim, so the button is missing from the start instead of being
    // removed.
    EXPECT_EQ(again->getCollectMenu(), nullptr);
    EXPECT_TRUE(again->getCollectedLabel()->isVisible());
}

TEST_F(AchievementGalleryTest, ALockedCardAndOneWithoutRewardOfferNothingToCollect)
{
    unlock(kNoReward);
    AchievementGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    GalleryAchievementCard* plain = openCard(gallery, kNoReward);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(findText(plain, "REWARD: 0 ZENIUM"), nullptr);
    // Null, not hidden: the label is not created for an achievement without a reward, unlike the
    // card with a reward to collect.
    EXPECT_EQ(plain->getCollectedLabel(), nullptr) << "no reward line at all";
    EXPECT_EQ(plain->getCollectMenu(), nullptr);
    // The back key takes the topmost thing first, so the card closes and the same gallery remains.
    backKey();
    step(0.1);
    EXPECT_EQ(cardOn(gallery), nullptr);
    EXPECT_EQ(shown<AchievementGalleryMenu>(), gallery);

    GalleryAchievementCard* locked = openCard(gallery, 1);
    ASSERT_NE(locked, nullptr);
    // A locked card still announces its reward, but has neither the button nor the collected
    // label.
    EXPECT_NE(findText(locked, "REWARD: 2 ZENIUM"), nullptr);
    EXPECT_EQ(locked->getCollectedLabel(), nullptr);
    EXPECT_EQ(locked->getCollectMenu(), nullptr);
}

} // namespace
