/*
 * Fills the gallery with one tile per job that SpecialGeneRules lists, and opens a card when a
 * tile is tapped. On opening, init draws the frame and title, gathers the tiles from createTile
 * and hands them to showTilesUnderTitle for paging. Each tile carries its job number as its tag,
 * which is how tileAt finds it again. A tap reaches itemClick, which disables the gallery's menu
 * and passes the tile itself to the card.
 */
#include "clones/SpecialJobsGalleryMenu.h"

#include "clones/GallerySpecialJobCard.h"
#include "clones/SpecialGeneRules.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/SlidingMenuGrid.h"
#include "state/Constants.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"

#include <cstdint>
#include <string>

namespace {

constexpr float kArrowRaise = 20;
constexpr int kTitleSize = 30;
// Both points are in the tile's own space, as the sprites are its children; the lock sits 3 points
// lower than the box centre used for the clone.
const engine::Point kInBox{35, 35};
const engine::Point kLockInBox{35, 32};

} // namespace

void SpecialJobsGalleryMenu::registerInSwitch() { registerGallery<SpecialJobsGalleryMenu>(kPopupId); }

SpecialJobsGalleryMenu* SpecialJobsGalleryMenu::create() { return createGallery<SpecialJobsGalleryMenu>(); }

bool SpecialJobsGalleryMenu::initBackground(const std::string&, const std::string&, const std::string&) { return true; }

bool SpecialJobsGalleryMenu::init()
{
    // The call names the base class because this class's own override draws nothing: an
    // unqualified call would return true and leave the gallery without its frame.
    if (!GalleryMenu::initBackground("Gallery_BG_tile.png", "Gallery_Arrow_button.png", "Gallery_Arrow_pressed.png")) {
        return false;
    }
    const engine::Point c = centre;
    PixelatedLabel* title = PixelatedLabel::create(_("SPECIAL GENES"), constants::STD_FONT(), kTitleSize);
    title->setPosition(c + engine::Point(0, 160));
    addChild(title, 2);

    engine::Array* tiles = engine::Array::create();
    for (int job : SpecialGeneRules::specialJobs()) {
        tiles->addObject(createTile(job));
    }
    showTilesUnderTitle(tiles, kColumns, kRows, kTileScale, kArrowRaise);
    return true;
}

engine::MenuItem* SpecialJobsGalleryMenu::createTile(int job)
{
    auto* tile = engine::MenuItemImage::create("CharacterSplicebox.png", "CharacterSplicebox.png",
                                               [this](engine::Ref* sender) { itemClick(sender); });
    tile->setTag(job);
    if (SpecialGeneRules::isFound(job)) {
        engine::Random& random = engine::Random::instance();
        // The remainder by 256 keeps each channel within 0 to 255. The colour is drawn once per
        // tile, so the normal and pressed images match.
        const auto red = static_cast<std::uint8_t>(random.arc4random() % 256);
        const auto green = static_cast<std::uint8_t>(random.arc4random() % 256);
        const auto blue = static_cast<std::uint8_t>(random.arc4random() % 256);
        // The box takes the tint, not the clone inside it.
        for (engine::Node* image : {tile->getNormalImage(), tile->getSelectedImage()}) {
            if (image) {
                image->setColor({red, green, blue});
            }
        }
        // The clone stands inside its box, head and feet too; its outfit
        // takes the body's scale.
        const std::string body = "Male1.png";
        const float scale = placed::scaleWithin(body, kPictureScale, tile->getContentSize().height - kBoxMargin);
        // Both sprites get the same z, so the order matters: the body is added first and the
        // outfit lands over it.
        for (const std::string& picture : {body, std::to_string(SpecialGeneRules::pictureOf(job)) + ".png"}) {
            PixelatedSprite* sprite = PixelatedSprite::createWithSpriteFrameName(picture);
            sprite->setPosition(kInBox);
            sprite->setScale(scale);
            tile->addChild(sprite, 1);
        }
        return tile;
    }
    PixelatedSprite* blink = PixelatedSprite::createWithSpriteFrameName("CharacterSpliceboxBlink.png");
    blink->setPosition(kInBox);
    // One cycle lasts two seconds: one shown, one hidden. The lock is a sibling of the blinking
    // box, not its child, so it stays visible throughout.
    blink->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(kBlinkHalf), engine::Hide::create(),
                                 engine::DelayTime::create(kBlinkHalf), engine::Show::create())));
    tile->addChild(blink, 1);
    PixelatedSprite* lock = PixelatedSprite::createWithSpriteFrameName("BuildingJobCloneLocked.png");
    lock->setPosition(kLockInBox);
    tile->addChild(lock, 2);
    return tile;
}

void SpecialJobsGalleryMenu::itemClick(engine::Ref* item)
{
    auto* tile = engine::dynamicCast<engine::Node>(item);
    if (!tile) {
        return;
    }
    // The menu goes off before the card is made, so a failed creation must turn it on again or the
    // gallery would stop answering taps.
    DisableMenu();
    GallerySpecialJobCard* card = GallerySpecialJobCard::createPopup(-1, false, nullptr, tile);
    if (!card) {
        EnableMenu();
        return;
    }
    card->setCityScreen(getCityScreen());
    addChild(card, kCardZ);
}
