/*
 * Builds the card of one achievement from what the gallery rules say about the tapped tile's tag,
 * and pays its reward when COLLECT is tapped. The offer in that data decides how far addReward
 * goes: nothing, the reward line alone, the line with COLLECTED, or the line with a button and
 * COLLECTED hidden. claimReward then takes the button away and shows the hidden label. The tile is
 * held on to, so that its coin can be removed once the reward is paid.
 */
#include "clones/GalleryAchievementCard.h"

#include "clones/GalleryMenu.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

namespace rules = AchievementGalleryRules;

namespace {

const engine::Color3B kUnlockedTint{209, 159, 42};
const engine::Color3B kLockedTint{124, 124, 124};
const engine::Color3B kPressedTint{124, 124, 124};

} // namespace

GalleryAchievementCard* GalleryAchievementCard::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                                            engine::Node* item)
{
    return createInitialised<GalleryAchievementCard>(type, showBack, delegate, item);
}

bool GalleryAchievementCard::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Node* tile)
{
    AchievementSystem* achievements = SharedData::getInstance()->getAchievementSys();
    rules::Card card;
    // The order matters: the tile is tested before its tag is read, and the base class is set up
    // last, so a missing tile, a missing system or a tag without a card ends here with nothing
    // built.
    if (!tile || !achievements || !rules::cardOf(*achievements, tile->getTag(), card) ||
        !PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    // The member is a retaining pointer, so claimReward can still reach the tile even if the
    // gallery has let go of it.
    item = tile;
    achievementId = card.id;
    const engine::Point c = getCenter();
    // Offsets are measured from the card's centre. The node is handed back so that a call such as
    // setColor can follow directly.
    auto place = [this, &c](engine::Node* node, const engine::Point& offset, int z) {
        node->setPosition(c + offset);
        addChild(node, z);
        return node;
    };

    const engine::Color3B tint = card.unlocked ? kUnlockedTint : kLockedTint;
    place(PixelatedSprite::createWithSpriteFrameName("PlainBg.png"), {0, 0}, -1)->setColor(tint);
    place(PixelatedSprite::createWithSpriteFrameName("BusinessBg.png"), {0, 0}, 1)->setColor(tint);

    const std::string font = constants::STD_FONT();
    // Translated first and capitalised after, because the lookup needs the name as the rules spell
    // it.
    place(PixelatedLabel::create(Utilities::toUpperCopy(_(card.name.c_str())), font, 20, engine::Size(200, 50),
                                 engine::TextHAlignment::Center),
          {0, 90}, 2);
    PixelatedSprite* picture = PixelatedSprite::createWithSpriteFrameName(card.picture);
    picture->setScale(kPictureScale);
    place(picture, {0, 20}, 3);
    place(PixelatedLabel::create(Utilities::toUpperCopy(_(card.description.c_str())), font, 12,
                                 engine::Size(200, 100), engine::TextHAlignment::Center),
          {0, -100}, 2);
    addReward(card);
    return true;
}

void GalleryAchievementCard::addReward(const rules::Card& card)
{
    if (card.offer == rules::Offer::None) {
        return;
    }
    const engine::Point c = getCenter();
    const std::string font = constants::STD_FONT();
    const std::string amount = SharedData::FormatMoney(card.reward)->getStdString();
    PixelatedLabel* reward = PixelatedLabel::create(Utilities::fillFormat(_("REWARD: %s ZENIUM"), {amount}), font, 16);
    reward->setPosition(c + engine::Point(0, -125));
    addChild(reward, 2);
    // Here the reward line stands alone and collectedLabel stays null, so code using that label
    // has to test it first.
    if (card.offer == rules::Offer::Locked) {
        return;
    }
    collectedLabel = PixelatedLabel::create(_("COLLECTED"), font, 20);
    collectedLabel->setPosition(c + engine::Point(0, -171));
    addChild(collectedLabel, 3);
    if (card.offer != rules::Offer::Collect) {
        return;
    }
    // Made in advance but hidden. It sits at the same spot as the COLLECT label, so claimReward
    // only has to remove the one and show the other.
    collectedLabel->setVisible(false);
    PixelatedLabel* collect = PixelatedLabel::create(_("COLLECT"), font, 12);
    collect->setPosition(c + engine::Point(0, -171));
    // The label and the button's menu are separate children of the card. Sharing kCollectTag lets
    // claimReward remove both without keeping a pointer to the label.
    addChild(collect, 3, kCollectTag);

    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName("Special Building Button.png");
    pressed->setColor(kPressedTint);
    auto* button = engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName("Special Building Button.png"),
                                                  pressed, [this](engine::Ref* sender) { claimReward(sender); });
    button->setTag(card.reward);
    collectMenu = engine::Menu::createWithItem(button);
    collectMenu->setPosition(c + engine::Point(0, -175));
    addChild(collectMenu, 2, kCollectTag);
}

// The sender is not looked at: what is paid follows from achievementId through the rules. The card
// changes only after they report a sum above 0, so a refused claim leaves the button in place.
void GalleryAchievementCard::claimReward(engine::Ref*)
{
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    AchievementSystem* achievements = SharedData::getInstance()->getAchievementSys();
    // A second tap before the button goes pays nothing more.
    if (!achievements || rules::claimReward(*achievements, *SharedData::getInstance(), achievementId) <= 0) {
        return;
    }
    // getChildByTag yields one child per call, so the loop runs until both the label and the menu
    // are gone. No other direct child of the card may carry this tag, or it would be removed with
    // them.
    while (engine::Node* child = getChildByTag(kCollectTag)) {
        child->removeFromParentAndCleanup(true);
    }
    // The menu went with the loop above; clearing the pointer keeps getCollectMenu from handing
    // out a removed node.
    collectMenu = nullptr;
    if (item) {
        item->removeChildByTag(BUX_SPRITE_TAG);
    }
    if (collectedLabel) {
        collectedLabel->setVisible(true);
    }
    auto* alert = engine::Dictionary::create();
    alert->setObject(engine::String::create(_("REWARD COLLECTED")), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", alert);
}

void GalleryAchievementCard::closeSelf() { GalleryMenu::closeCard(this); }
