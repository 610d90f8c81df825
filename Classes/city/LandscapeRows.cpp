/*
 * Builds the pieces from which the landscape and path pages are put together, and opens the
 * confirmation for a picked item. A page adds the frame and a list menu, makes its rows with
 * makeRow and may then pass a row to showItem, which finds the name label again by its tag and
 * fits picture and price around it. Prices come from BuildOffer. Nothing is stored here: the nodes
 * made are handed to the popup or row as children, or returned to the caller.
 */
#include "city/LandscapeRows.h"

#include "city/BuildConfirmation.h"
#include "city/BuildOffer.h"
#include "engine/base/String.h"
#include "city/NoSwallowMenu.h"
#include "engine/menu/Menu.h"
#include "engine/scene/Director.h"
#include "engine/menu/MenuItemSprite.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupUIBase.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <algorithm>

namespace landscaperows {

namespace {

const engine::Color3B kFrameTint(158, 208, 9);
const engine::Point kTitleOffset(0, 180);
const engine::Point kListOffset(1, -240);
const engine::Point kHintOffset(2, -120);
const engine::Point kLabelPosition(105, 20);
// An item's row: its picture in a square on the left, its name and, under
// it, its price in the rest of the row.
const engine::Point kPictureAt(22, 20);
constexpr float kPictureSide = 32;
const engine::Point kItemNameAt(124, 27);
const engine::Point kItemPriceAt(124, 10);
constexpr float kItemTextWidth = 158;
constexpr float kPriceSize = 10;

// The prices the confirmation shows, on one line.
std::string priceText(const BuildOffer& offer)
{
    // Formatted first because two of the three outcomes use it: no coins gives zenium alone, even
    // when that is 0; coins with at least 1 zenium gives both joined by a plus; coins without
    // zenium gives coins alone.
    const std::string zenium = Utilities::fillFormat(_("%su"), {SharedData::FormatCost(offer.zenium)->getStdString()});
    if (offer.coins <= 0) {
        return zenium;
    }
    const std::string coins = Utilities::fillFormat(_("%s COINS"), {SharedData::FormatCost(offer.coins)->getStdString()});
    return offer.zenium >= 1 ? coins + " + " + zenium : coins;
}

// Shrinks a label to the width, never grows it.
void fitWidth(engine::Node* label, float width)
{
    // The width is measured as drawn, with the present scale included. A label 200 wide at scale 1
    // shrinks to 0.79 for a limit of 158; at scale 0.5 it is drawn 100 wide and stays. An empty
    // label never reaches the division.
    const float wide = label->getContentSize().width * label->getScaleX();
    if (wide > width) {
        label->setScale(label->getScale() * width / wide);
    }
}

} // namespace

void addFrame(PopupUIBase* popup, const std::string& title)
{
    const engine::Point centre = popup->getCenter();
    // Without the frame picture the title is still added, so the popup stays readable.
    if (engine::Sprite* frame = PixelatedSprite::createWithSpriteFrameName("AddStructure_Frame.png")) {
        frame->setColor(kFrameTint);
        frame->setPosition(centre);
        popup->addChild(frame, kFrameZ);
    }
    PixelatedLabel* label = PixelatedLabel::create(title, constants::STD_FONT(), kLabelSize);
    label->setPosition(centre + kTitleOffset);
    popup->addChild(label, kTitleZ);
}

engine::Menu* addListMenu(PopupUIBase* popup, int z)
{
    engine::Menu* menu = NoSwallowMenu::create();
    // Rows are placed relative to this point. The landscape list puts its top row at y 350 in the
    // menu, which is 110 above the popup's centre.
    menu->setPosition(popup->getCenter() + kListOffset);
    popup->addChild(menu, z);
    return menu;
}

engine::Node* addHint(PopupUIBase* popup, const std::string& text, int tag, int z)
{
    PixelatedLabel* hint = PixelatedLabel::create(text, constants::STD_FONT(), 12, engine::Size(200, 50),
                                                  engine::TextHAlignment::Center);
    textcolour::mute(hint);
    hint->setPosition(popup->getCenter() + kHintOffset);
    popup->addChild(hint, z, tag);
    return hint;
}

engine::MenuItem* makeRow(const engine::MenuCallback& action, const engine::Color3B& tint, const std::string& label,
                          int labelTag, bool unscaledLabel)
{
    engine::MenuItemSprite* row =
        engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName("AddStructure_CategoryButton.png"),
                                       PixelatedSprite::createWithSpriteFrameName("AddStructureCatBtnPres.png"), action);
    // Both images get the tint so that the row keeps its colour while pressed. Either may be
    // absent if its picture was not found.
    for (engine::Node* image : {row->getNormalImage(), row->getSelectedImage()}) {
        if (image) {
            image->setColor(tint);
        }
    }
    PixelatedLabel* text = PixelatedLabel::create(label, constants::STD_FONT(), kLabelSize);
    text->setPosition(kLabelPosition);
    if (unscaledLabel) {
        // Undoes the content scale for this label: at a factor of 2 it is drawn at 0.5. fitWidth
        // takes this scale into account when showItem later narrows the name.
        text->setScale(1.0f / engine::Director::getInstance()->getContentScaleFactor());
    }
    row->addChild(text, 1, labelTag);
    return row;
}

void showItem(engine::MenuItem* row, int kind, int type, int nameTag)
{
    // A null row or an item without an offer leaves before anything is changed, so the label keeps
    // the place makeRow gave it. Call this once per row: a second call would add another picture
    // and price on top of the first.
    const std::optional<BuildOffer> offer = row ? BuildOffer::make(kind, type) : std::nullopt;
    if (!offer) {
        return;
    }
    if (engine::Sprite* picture = PixelatedSprite::createWithSpriteFrameName(offer->picture)) {
        const engine::Size size = picture->getContentSize();
        const float side = std::max(size.width, size.height);
        // The longer side decides, which keeps the proportions: 64 x 40 is scaled by 0.5 to 32 x
        // 20. Smaller pictures keep their size.
        if (side > kPictureSide) {
            picture->setScale(kPictureSide / side);
        }
        picture->setPosition(kPictureAt);
        row->addChild(picture, 2, kRowPictureTag);
    }
    // The tag must be the one given to makeRow as labelTag; with another, the name stays where it
    // was and may overlap the picture.
    if (engine::Node* name = row->getChildByTag(nameTag)) {
        name->setPosition(kItemNameAt);
        fitWidth(name, kItemTextWidth);
    }
    PixelatedLabel* price = PixelatedLabel::create(priceText(*offer), constants::STD_FONT(), kPriceSize);
    price->setPosition(kItemPriceAt);
    fitWidth(price, kItemTextWidth);
    row->addChild(price, 2, kRowPriceTag);
}

bool openConfirmation(PopupUIBase* opener, int itemId, int kind)
{
    CityScreen* city = opener->getCityScreen();
    BuildConfirmation* confirmation = BuildConfirmation::createPopup(4, true, opener->getDelegate(), itemId, kind);
    if (!confirmation) {
        return false;
    }
    // Comes after the null check, so a refused item leaves the opener's target with the opener.
    opener->handTargetTo(confirmation);
    // Without a city screen the confirmation goes to the opener's own parent and becomes its
    // sibling. It must not be a child of the opener, which is hidden next and would hide it too.
    engine::Node* parent = city ? city->cityLayer() : opener->getParent();
    if (parent) {
        parent->addChild(confirmation, CityScreen::kPopupZ, CityScreen::kSecondLevelTag);
    }
    opener->setVisible(false);
    return true;
}

} // namespace landscaperows
