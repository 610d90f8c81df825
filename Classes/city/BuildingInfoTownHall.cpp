/*
 * Builds the first page of the town hall popup from figures read once out of SharedData; nothing
 * here refreshes them while the page stands. The buttons are gathered and aligned first, because
 * the badge takes its place from where the alignment puts the help button. Everything is added
 * under firstPageNode, which therefore has to exist before createTownHallPage runs.
 */
#include "city/BuildingInfo.h"

#include "city/ExpandTerrainPlist.h"
#include "clones/HintsPlist.h"
#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupSwitchTable.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <string>
#include <vector>

// The town hall's first page: help, shop and settings buttons, the badge of
// hint pages not read yet, and the city's population.

namespace {

constexpr float kTextSize = 14;
constexpr float kButtonGap = 4;
constexpr int kTextZ = 2;
constexpr int kBadgeZ = 3;
constexpr float kBadgeInset = 4;
const engine::Color3B kPressedTint{124, 124, 124};

// Makes two sprites from one picture so that the pressed tint does not reach the resting one.
engine::MenuItemSprite* imageItem(const char* picture, const engine::MenuCallback& action)
{
    PixelatedSprite* pressed = PixelatedSprite::createWithSpriteFrameName(picture);
    pressed->setColor(kPressedTint);
    return engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName(picture), pressed, action);
}

// A shortcut to another screen of the city; null while that screen is not
// there to open.
engine::MenuItemSprite* shortcutItem(const PopupUIBase* page, const char* picture, PopupId popup)
{
    if (!PopupSwitchTable::maker(popup)) {
        return nullptr;
    }
    // The city screen is asked for at the moment of the press, not when the button is made, and a
    // press without one does nothing. The page pointer is kept in the callback, so the page must
    // outlive its button.
    return imageItem(picture, [page, popup](engine::Ref*) {
        if (CityScreen* city = page->getCityScreen()) {
            city->switchPopupLayers(popup, nullptr);
        }
    });
}

// Reads 0 when the list is missing or the element is not an Integer, so the page can still be
// built.
int statAt(engine::Array* stats, std::size_t index)
{
    auto* value = stats ? engine::dynamicCast<engine::Integer>(stats->objectAtIndex(index)) : nullptr;
    return value ? value->getValue() : 0;
}

PixelatedLabel* pageLabel(const std::string& text, const engine::Point& at)
{
    PixelatedLabel* label = PixelatedLabel::create(text, constants::STD_FONT(), kTextSize);
    label->setPosition(at);
    return label;
}

} // namespace

void BuildingInfo::createTownHallPage()
{
    SharedData* game = SharedData::getInstance();
    const engine::Point c = getCenter();

    // Help goes in first and without condition: the badge below relies on buttons.front() being
    // it.
    std::vector<engine::MenuItem*> buttons{imageItem("THButton_help.png", engine::menuCallback(this, &BuildingInfo::showHelp))};
    for (engine::MenuItem* shortcut : {shortcutItem(this, "Shop.png", PopupId::ShopMenu), shortcutItem(this, "THButton_notification.png", PopupId::NotificationMenu)}) {
        if (shortcut) {
            buttons.push_back(shortcut);
        }
    }
    engine::Menu* menu = engine::Menu::createWithItems(buttons);
    menu->alignItemsHorizontally(kButtonGap);
    menu->setPosition(c + engine::Point(0, -40));
    firstPageNode->addChild(menu, kTextZ, ACTION_MENU_TAG);

    HintsPlist* hints = game->getHintsPlist();
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    // Hints are counted against the land in use; without either list there are none to announce.
    const int unread = hints && land ? hints->getNewHintUnlock(land->getTotalLandUse()) : 0;
    // The badge sits on the help button's upper left corner, wherever the
    // row's width puts that button.
    engine::Node* help = buttons.front();
    const engine::Size size = help->getContentSize();
    // Item positions are relative to the menu, hence the sum. For a help button of 40 by 30 the
    // inset of 4 puts the badge at (-16, 11) from its middle.
    const engine::Point corner = menu->getPosition() + help->getPosition() +
                                 engine::Point(-size.width / 2 + kBadgeInset, size.height / 2 - kBadgeInset);
    PixelatedSprite* badge = PixelatedSprite::createWithSpriteFrameName("newjob_notification_sprite.png");
    badge->setPosition(corner);
    // At zero the badge and its number are hidden but still added, so both can be found by tag.
    badge->setVisible(unread != 0);
    firstPageNode->addChild(badge, kBadgeZ, HINT_BADGE_TAG);
    PixelatedLabel* count = pageLabel(std::to_string(unread), corner);
    count->setVisible(unread != 0);
    firstPageNode->addChild(count, kBadgeZ + 1, HINT_BADGE_LABEL_TAG);

    engine::Array* stats = game->getTownStatsInfo();
    PixelatedLabel* heading = pageLabel(_("Total Population:"), c + engine::Point(0, -85));
    heading->setShadow(engine::Size(0, -2), engine::Color3B(0, 0, 0));
    firstPageNode->addChild(heading, kTextZ);
    // Elements 0 and 1 form the pair, so 12 and 40 read "12/40"; element 2 is the count of
    // residences in the line below.
    firstPageNode->addChild(
        pageLabel(Utilities::fillFormat("%d/%d", {std::to_string(statAt(stats, 0)), std::to_string(statAt(stats, 1))}),
                  c + engine::Point(0, -100)),
        kTextZ);
    firstPageNode->addChild(pageLabel(Utilities::fillFormat(_("Number Of Residences: %d"), {std::to_string(statAt(stats, 2))}),
                                      c + engine::Point(0, -120)),
                            kTextZ);
}
