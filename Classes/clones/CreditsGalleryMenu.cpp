/*
 * Builds the gallery of credits: it tries the numbers 1 to N of the credits table, makes a tinted
 * box with a portrait for each entry found, and hands the boxes to the base class to be laid out
 * in pages. The tag of a tile is its entry number, and that is how the card opened by a tap finds
 * the same entry. The menu is switched off before a card is made, and itemClick itself switches it
 * on again only when no card came.
 */
#include "clones/CreditsGalleryMenu.h"

#include "clones/GalleryCreditsCard.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/render/SpriteFrameCache.h"
#include "progression/AchievementSystem.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/SlidingMenuGrid.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"

#include <cstdint>

namespace {

constexpr float kBackgroundRaise = 25;
constexpr float kArrowRaise = 20;
constexpr int kTitleSize = 30;

// A warm tint: reds high, greens middling, blues low, each its own draw.
engine::Color3B warmTint()
{
    engine::Random& random = engine::Random::instance();
    // The remainders keep every channel within a byte: red runs from 200 to 255, green from 156 to
    // 255 and blue from 56 to 65, so the casts never wrap.
    const auto red = static_cast<std::uint8_t>(200 + random.arc4random() % 56);
    const auto green = static_cast<std::uint8_t>(156 + random.arc4random() % 100);
    const auto blue = static_cast<std::uint8_t>(56 + random.arc4random() % 10);
    return {red, green, blue};
}

void raise(engine::Node* node, float by)
{
    if (node) {
        node->setPosition(node->getPosition() + engine::Point(0, by));
    }
}

} // namespace

void CreditsGalleryMenu::registerInSwitch() { registerGallery<CreditsGalleryMenu>(kPopupId); }

CreditsGalleryMenu* CreditsGalleryMenu::create() { return createGallery<CreditsGalleryMenu>(); }

int CreditsGalleryMenu::creditCount()
{
    engine::Dictionary* credits = SharedData::getInstance()->getCreditsDictionary();
    // A missing table counts as empty, which leaves the gallery without tiles but still lets it
    // open.
    return credits ? static_cast<int>(credits->count()) : 0;
}

bool CreditsGalleryMenu::initBackground(const std::string&, const std::string&, const std::string&) { return true; }

bool CreditsGalleryMenu::init()
{
    // The qualified call reaches the base version; an unqualified one would land in the override
    // above, which builds nothing.
    if (!GalleryMenu::initBackground("Gallery_BG_tile.png", "Gallery_Arrow_button.png", "Gallery_Arrow_pressed.png")) {
        return false;
    }
    // Loaded before the tiles are made, since createTile looks its pictures up by frame name.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("CreditSS.plist", "CreditSS.pvr.ccz");
    const engine::Point c = centre;
    raise(getBackground(), kBackgroundRaise);
    PixelatedLabel* title = PixelatedLabel::create(_("CREDITS"), constants::STD_FONT(), kTitleSize);
    title->setPosition(c + engine::Point(0, 160));
    addChild(title, 2);

    engine::Array* tiles = engine::Array::create();
    const int count = creditCount();
    // The count is also the highest number tried, so the table must be numbered without gaps. With
    // three entries 1, 2 and 4, number 3 gives no tile and 4 is not reached.
    for (int index = 1; index <= count; ++index) {
        if (engine::MenuItem* tile = createTile(index)) {
            tiles->addObject(tile);
        }
    }
    showTilesUnderTitle(tiles, kColumns, kRows, kTileScale, kArrowRaise);

    AchievementSystem* achievements = SharedData::getInstance()->getAchievementSys();
    // The visit is recorded only while it is still unmarked, so later openings leave the
    // achievement alone.
    if (achievements && !achievements->getVisitCredit()) {
        achievements->setVisitCredit();
    }
    return true;
}

engine::MenuItem* CreditsGalleryMenu::createTile(int index)
{
    engine::Dictionary* entry = GalleryCreditsCard::creditEntry(index);
    if (!entry) {
        return nullptr;
    }
    // The handler holds a bare pointer to the gallery, so a tile must not be tapped after the
    // gallery is gone.
    auto* tile = engine::MenuItemImage::create("CharacterSplicebox.png", "CharacterSplicebox.png",
                                               [this](engine::Ref* sender) { itemClick(sender); });
    tile->setTag(index);
    // The box takes the tint, not the picture inside it.
    const engine::Color3B tint = warmTint();
    // Both state images get the same draw, so a box keeps its colour while it is pressed.
    if (engine::Node* image = tile->getNormalImage()) {
        image->setColor(tint);
    }
    if (engine::Node* image = tile->getSelectedImage()) {
        image->setColor(tint);
    }
    const std::string image = Utilities::getValueSafely(entry, "Image") + ".png";
    PixelatedSprite* picture = PixelatedSprite::createWithSpriteFrameName(image);
    picture->setPosition(35, 35);
    // The portrait stands inside its box, its head too.
    picture->setScale(placed::scaleWithin(image, kPictureScale, tile->getContentSize().height - kBoxMargin));
    tile->addChild(picture, kPictureZ);
    return tile;
}

void CreditsGalleryMenu::itemClick(engine::Ref* item)
{
    auto* tile = engine::dynamicCast<engine::Node>(item);
    if (!tile) {
        return;
    }
    // Switched off before the card exists, so the tiles beneath it take no taps. If the card could
    // not be made there is nothing to close later, and the menu has to be given back here.
    DisableMenu();
    if (GalleryCreditsCard* card = GalleryCreditsCard::createPopup(-1, false, nullptr, tile)) {
        addChild(card, kCardZ);
    } else {
        EnableMenu();
    }
}
