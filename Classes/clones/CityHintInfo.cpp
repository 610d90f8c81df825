/*
 * Shows the hint table one page at a time in a popup with two paging arrows. initPopup builds a
 * holder for the page's parts and a separate menu for the arrows, then setupUIAccordingToHintIndex
 * empties and refills the holder for each page. The arrow handlers move currentHintIndex and call
 * it again. Arrow visibility doubles as the range check: it follows from the index and the
 * unlocked page count, and a handler does nothing while its arrow is hidden.
 */
#include "clones/CityHintInfo.h"

#include "city/ExpandTerrainPlist.h"
#include "clones/HintsPlist.h"
#include "engine/base/Dictionary.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

namespace {

constexpr float kTitleSize = 16;
constexpr float kHeaderSize = 16;
constexpr float kBodySize = 12;
constexpr float kFooterSize = 12.04f;
constexpr float kFooterScale = 0.7f;

// The table may be null, so users test the result before reading from it.
HintsPlist* hints()
{
    return SharedData::getInstance()->getHintsPlist();
}

} // namespace

CityHintInfo* CityHintInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int startPage)
{
    return createInitialised<CityHintInfo>(type, showBack, delegate, startPage);
}

CityHintInfo::~CityHintInfo()
{
    // Assigning null gives up the references that setMenu and setComponentHolder took; the casts
    // give the null pointer a type.
    engine::assignRetained(menu, static_cast<engine::Menu*>(nullptr));
    engine::assignRetained(componentHolder, static_cast<engine::Node*>(nullptr));
}

void CityHintInfo::setMenu(engine::Menu* value)
{
    engine::assignRetained(menu, value);
}

void CityHintInfo::setComponentHolder(engine::Node* value)
{
    engine::assignRetained(componentHolder, value);
}

bool CityHintInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int startPage)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    // The sheets are loaded before the first page is built, because addPicture asks the frame
    // cache for each name.
    frames.addSpriteFramesWithFile("galleryspritesheet.plist", "galleryspritesheet.pvr.ccz");
    frames.addSpriteFramesWithFile("CityHintInfo.plist", "CityHintInfo.pvr.ccz");

    // The holder sits at the origin, so its children can be placed from getCenter just like the
    // arrows, which are outside it and survive a page change.
    setComponentHolder(engine::Node::create());
    componentHolder->setPosition(0, 0);
    addChild(componentHolder);
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");

    currentHintIndex = startPage;
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    // The number of unlocked pages follows from the land in use and is read once per popup.
    // Without either table it is 0, which keeps the forward arrow hidden.
    currentHintUnlock = hints() && land ? hints()->getCurrentHintUnlock(land->getTotalLandUse()) : 0;

    const engine::Point c = getCenter();
    engine::MenuItemImage* back = engine::MenuItemImage::create("Gallery_Arrow_button.png", "Gallery_Arrow_pressed.png",
                                                                engine::menuCallback(this, &CityHintInfo::goBack));
    back->setPosition(c + engine::Point(-kArrowOffsetX, kArrowOffsetY));
    // A negative scale mirrors the shared arrow picture so that it points the other way.
    back->setScaleX(-1);
    back->setTag(kBackArrowTag);
    engine::MenuItemImage* forward = engine::MenuItemImage::create(
        "Gallery_Arrow_button.png", "Gallery_Arrow_pressed.png", engine::menuCallback(this, &CityHintInfo::goForward));
    forward->setPosition(c + engine::Point(kArrowOffsetX, kArrowOffsetY));
    forward->setTag(kForwardArrowTag);
    setMenu(engine::Menu::create({back, forward}));
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ);

    // Has to come last: it fills the holder and sets the visibility of both arrows, so holder and
    // menu must exist.
    setupUIAccordingToHintIndex(currentHintIndex);
    return true;
}

engine::MenuItem* CityHintInfo::getBackArrow() const
{
    // The arrow is found by its tag rather than kept in a field; before the menu is made the
    // result is null, which callers check.
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kBackArrowTag)) : nullptr;
}

engine::MenuItem* CityHintInfo::getForwardArrow() const
{
    return menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kForwardArrowTag)) : nullptr;
}

void CityHintInfo::addPicture(const std::string& name, const engine::Point& at, float scale)
{
    // An empty name means the page has no picture in this place.
    if (name.empty()) {
        return;
    }
    // The table names its pictures by frame; a name no loaded sheet holds
    // is tried as a picture file of its own.
    PixelatedSprite* picture = engine::SpriteFrameCache::getInstance().hasSpriteFrame(name)
                                   ? PixelatedSprite::createWithSpriteFrameName(name)
                                   : PixelatedSprite::create(name);
    // A picture that is found neither as a frame nor as a file is left out, and the rest of the
    // page still appears.
    if (!picture) {
        return;
    }
    picture->setPosition(getCenter() + at);
    picture->setScale(scale);
    componentHolder->addChild(picture);
}

void CityHintInfo::addText(engine::Dictionary* page, const char* key, float size, const engine::Size& box,
                           const engine::Point& at)
{
    // The table's text is the key for the translation, so it is fetched first and translated when
    // the label is made.
    const std::string text = Utilities::getValueSafely(page, key);
    PixelatedLabel* label =
        box.width > 0 ? PixelatedLabel::create(_(text), constants::STD_FONT(), size, box, engine::TextHAlignment::Center)
                      : PixelatedLabel::create(_(text), constants::STD_FONT(), size);
    label->setPosition(getCenter() + at);
    componentHolder->addChild(label);
}

void CityHintInfo::setupUIAccordingToHintIndex(int index)
{
    // The old page is cleared even when the index has no page, so nothing of the former hint stays
    // beside hidden arrows.
    componentHolder->removeAllChildrenWithCleanup(true);
    engine::Dictionary* page = hints() ? hints()->getHintDictionaryWithIndex(index) : nullptr;
    if (page) {
        // A page is marked as shown only when it exists, whether it was opened directly or reached
        // by paging.
        hints()->setHintShown(index);
        addText(page, HintsPlist::TITLE_KEY, kTitleSize, {0, 0}, {0, 174});
        addText(page, HintsPlist::HEADER_KEY, kHeaderSize, {230, 40}, {0, 120});
        addPicture(Utilities::getValueSafely(page, HintsPlist::IMAGE_KEY), {0, 65}, 1);
        addText(page, HintsPlist::BODY_KEY, kBodySize, {230, 120}, {0, -50});
        addPicture(Utilities::getValueSafely(page, HintsPlist::FOOTER_IMAGE_KEY), {0, -140}, kFooterScale);
        addText(page, HintsPlist::FOOTER_TEXT_KEY, kFooterSize, {230, 30}, {0, -184});
    }
    // Off the table there is nowhere to page to: only closing is left.
    if (engine::MenuItem* forward = getForwardArrow()) {
        // With five pages unlocked, index 3 shows the arrow and index 4, the last, hides it. A
        // start page beyond the unlocked ones is still drawn, but can only be left backwards.
        forward->setVisible(page && index < currentHintUnlock - 1);
    }
    if (engine::MenuItem* back = getBackArrow()) {
        back->setVisible(page && index > 0);
    }
}

void CityHintInfo::goForward(engine::Ref*)
{
    // Only where its arrow shows: never past the unlocked pages.
    engine::MenuItem* arrow = getForwardArrow();
    if (!arrow || !arrow->isVisible()) {
        return;
    }
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    // The index is raised before the call, so the new page is drawn and its arrows are set from
    // the new value: from 2 the call gets 3.
    setupUIAccordingToHintIndex(++currentHintIndex);
}

void CityHintInfo::goBack(engine::Ref*)
{
    engine::MenuItem* arrow = getBackArrow();
    if (!arrow || !arrow->isVisible()) {
        return;
    }
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    // The back arrow shows only for an index above 0, so the lowered index cannot fall below 0.
    setupUIAccordingToHintIndex(--currentHintIndex);
}
