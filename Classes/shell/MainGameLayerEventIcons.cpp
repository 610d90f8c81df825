/*
 * Keeps a vertical column of menu items inside townHallMenu_, each tagged with its event kind, and
 * the tag is how icons are found again. The version of createSpecialEventIcon without an argument
 * builds the column from the events that TreeCollectiblePlist reports as running, while the one
 * with a kind puts a single icon on top. removeSpecialEventIcon takes a notification's payload and
 * closes the gap. The fireworks kind bypasses the column and starts or ends the show instead.
 */
#include "shell/MainGameLayer.h"

#include "city/TreeCollectiblePlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/scene/Director.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupId.h"
#include "state/SharedData.h"

#include <vector>

// The column of timed-event icons over the Town Hall button: one icon per
// running event, each opening the event's card.

namespace {

// Event kinds with an icon of their own, as "removeSpecialEventIcon" names
// them, and their pictures.
struct EventIcon {
    int kind;
    const char* image;
};
// The order here is the order of the column from the bottom up when it is built in one go.
constexpr EventIcon kEventIcons[] = {
    {1, "SE_Harvest.png"}, {2, "SE_ZeniumLeak.png"}, {3, "SE_GrowthBubble.png"}, {4, "SE_HighSpirit.png"},
    {MainGameLayer::kWinterEventId, "SE_WinterMode.png"}};

// Null means the kind has no icon in the table; callers use that as their test.
const char* imageOf(int kind)
{
    for (const EventIcon& icon : kEventIcons) {
        if (icon.kind == kind) {
            return icon.image;
        }
    }
    return nullptr;
}

// Winter falls to the default, so the full build leaves it out; addSnowEffect asks for that icon
// by kind.
bool eventRuns(const TreeCollectiblePlist& trees, int kind)
{
    switch (kind) {
    case 1: return trees.getZeniumCapActive();
    case 2: return trees.getZeniumLeakActive();
    case 3: return trees.getGrowthBubbleActive();
    case 4: return trees.getHighSpiritActive();
    default: return false;
    }
}

// Removal shifts icons by this same step, so placing and closing up must both use it.
constexpr float kIconPitch = 26.0f;

} // namespace

engine::MenuItem* MainGameLayer::makeSpecialEventIcon(const std::string& image, int kind, const engine::Point& point)
{
    if (!townHallMenu_) {
        return nullptr;
    }
    // The picture is made twice because the normal and the selected state each need a sprite of
    // their own.
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        PixelatedSprite::createWithSpriteFrameName(image), PixelatedSprite::createWithSpriteFrameName(image),
        engine::menuCallback(this, &MainGameLayer::showSpecialEventInfo));
    item->setTag(kind);
    item->setPosition(point);
    townHallMenu_->addChild(item);
    return item;
}

void MainGameLayer::createSpecialEventIcon()
{
    TreeCollectiblePlist* trees = SharedData::getInstance()->getTreeCollectiblePlist();
    const engine::Point vo = engine::Director::getInstance()->getVisibleOrigin();
    int k = 1;
    for (const EventIcon& icon : kEventIcons) {
        if (trees && eventRuns(*trees, icon.kind)) {
            // `k` grows only for running events, so idle ones leave no gap. With a visible origin
            // of 0 the first icon sits at y 38.5 and the second at 64.5.
            makeSpecialEventIcon(icon.image, icon.kind, engine::Point(vo.x + 13, k * (vo.y + kIconPitch) + 12.5f));
            ++k;
        }
    }
    // The connection icons (online, reconnect, offline, gifting) come with
    // online play.
    if (trees && trees->getFireworkActive()) {
        createFireworkAnimation();
    }
}

void MainGameLayer::createSpecialEventIcon(int kind)
{
    if (kind == kFireworkEventId) {
        // The fireworks event has no icon: its show is its sign.
        createFireworkAnimation();
        return;
    }
    const char* image = imageOf(kind);
    if (!image || !townHallMenu_) {
        // The connection icons (6, 8, 10) come with online play.
        return;
    }
    if (kind == kWinterEventId && townHallMenu_->getChildByTag(kind)) {
        return;
    }
    const engine::Point vo = engine::Director::getInstance()->getVisibleOrigin();
    // Counts every child of the menu, not just icons. With one child already there and an origin
    // of 0, the new icon lands at y 38.5.
    const auto n = static_cast<float>(townHallMenu_->getChildren().size());
    makeSpecialEventIcon(image, kind, engine::Point(vo.x + 13, vo.y + n * kIconPitch + 12.5f));
}

void MainGameLayer::removeSpecialEventIcon(engine::Ref* payload)
{
    auto* info = engine::dynamicCast<engine::Dictionary>(payload);
    auto* id = info ? engine::dynamicCast<engine::Integer>(info->objectForKey("eventID")) : nullptr;
    if (!id || !townHallMenu_) {
        return;
    }
    const int kind = id->getValue();
    if (kind == kFireworkEventId) {
        removeFireworkShow();
        return;
    }
    // The icons above the one that goes move down into its place.
    bool after = false;
    // Relies on children being listed from the bottom up. The flag is set after the move test, so
    // the departing icon itself stays put: with tags 1, 3, 4 and kind 3 going, only 4 drops by 26.
    // This must run before the removal, while the icon is still there to be met.
    for (engine::Node* child : townHallMenu_->getChildren()) {
        if (after) {
            child->setPosition(child->getPosition() - engine::Point(0, kIconPitch));
        }
        after = after || child->getTag() == kind;
    }
    // Only kinds from the table are removed, so a stray number cannot take out some other child of
    // the menu by its tag.
    if (imageOf(kind)) {
        townHallMenu_->removeChildByTag(kind, true);
    }
}

bool MainGameLayer::se_buttonSelected() const
{
    if (!townHallMenu_) {
        return false;
    }
    for (int kind : {1, 2, 3, 4, 6, 10, 8}) {
        // A kind without an icon yields null and is skipped.
        auto* item = dynamic_cast<engine::MenuItem*>(townHallMenu_->getChildByTag(kind));
        if (item && item->isSelected()) {
            return true;
        }
    }
    return false;
}
