/*
 * Opens popups over the city screen, one at a time, and gives the screen back when they are gone.
 * switchPopupLayers looks up the row and maker, takes the screen or closes the popup already
 * there, applies the row's effects, then has the maker build the new popup and adds it. A popup
 * that closes goes through didClosePopupUI; one that is replaced goes through
 * forceClosePopupLayer, which leaves the screen taken for its successor.
 */
#include "ui/PopupSwitcher.h"

#include "engine/scene/Node.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/DropdownUI.h"
#include "ui/PopupSwitchTable.h"
#include "ui/PopupUIBase.h"
#include "state/SharedData.h"

#include <cstdio>

namespace {

constexpr int WINTER = 4;
// The tutorial's last steps keep the screen owned when a popup closes.
constexpr int TUTORIAL_OWNS_SCREEN_AFTER = 18;

// Remembers which ids were reported, so each missing screen is logged once per run.
std::set<PopupId>& loggedUnbuilt()
{
    static std::set<PopupId> ids;
    return ids;
}

} // namespace

const std::set<PopupId>& PopupSwitcher::unbuiltIdsLogged()
{
    return loggedUnbuilt();
}

const char* PopupSwitcher::heartPacketPicture(int season, bool dailyPetPacket)
{
    // Season 4 gives the reindeer picture, but not for a daily packet: (4, false) is the reindeer,
    // (4, true) and (3, false) are the LOVE packet.
    return season == WINTER && !dailyPetPacket ? "reindeerPacket.png" : "LOVEpacket.png";
}

void PopupSwitcher::switchPopupLayers(PopupId id, engine::Ref* object)
{
    // A request made while the guard is up is dropped, not queued.
    if (screen.isGuarded()) {
        return;
    }
    const PopupSwitchTable::Row* listed = PopupSwitchTable::find(id);
    const PopupSwitchTable::Maker* maker = listed ? PopupSwitchTable::maker(id) : nullptr;
    // Tested before the guard, the sound and the closing of the old popup, so a request that
    // cannot be met changes nothing on the screen.
    if (listed && !maker) {
        // Its screen is not built: nothing opens and the city stays as it was.
        if (loggedUnbuilt().insert(id).second) {
            std::fprintf(stderr, "PopupSwitcher: popup %d has no screen yet; nothing opens\n", toInt(id));
        }
        return;
    }

    // Raised before anything is closed or built, so a request made from within those steps is
    // turned away. Its end is arranged at once, which covers the early returns below as well.
    screen.setGuarded(true);
    screen.endGuardLater();
    engine::Node* parent = screen.popupParent();
    // When one popup replaces another the screen is already taken, so it is enough to close the
    // old one.
    if (screen.popupLayer()) {
        forceClosePopupLayer();
    } else {
        screen.setBusy(true);
        screen.disableTouch();
    }

    SharedData* state = SharedData::getInstance();
    if (!listed) {
        // Not a popup of the city: the screen is handed back rather than
        // left owned by a popup that never came.
        state->setCurrentUIPage(toInt(UIPage::City));
        handBack();
        return;
    }

    // A copy, because the heart packet's picture is chosen per opening and the table's row is
    // constant.
    PopupSwitchTable::Row row = *listed;
    if (!row.sound.empty()) {
        engine::AudioEngine::getInstance().playEffect(row.sound);
    }
    if (row.closesBanner) {
        closeBanner();
    }
    if (id == PopupId::HeartPacket) {
        // Read the daily flag before it is cleared below; the next heart packet then counts as an
        // ordinary one unless the flag is set again.
        row.packetPicture = heartPacketPicture(state->getCurrentSeason(), screen.isOpeningDailyPetPacket());
        screen.setOpeningDailyPetPacket(false);
    } else if (id == PopupId::HeartRewardInfo) {
        state->setHeartRewardWaiting(false);
    } else if (id == PopupId::LevelUpPacket) {
        state->setLandLevelRewardWaiting(true);
    }
    if (row.uiPage != UIPage::Unchanged) {
        state->setCurrentUIPage(toInt(row.uiPage));
    }

    PopupOpening opening;
    opening.object = object;
    opening.location = screen.targetLocation();
    opening.cell = state->ReturnTerrainWithLocation(opening.location);
    opening.delegate = screen.popupDelegate();
    opening.city = screen.cityScreen();
    // By now the page and the reward flags are set, and the maker receives the changed copy of the
    // row, so it sees the picture chosen above.
    engine::Node* popup = (*maker)(row, opening);
    // The cast gives null both for a refused popup and for a node of another class, such as a
    // screen not built on PopupUIBase; both skip this step.
    if (auto* base = dynamic_cast<PopupUIBase*>(popup)) {
        base->setCityScreen(opening.city);
        base->setTargetLocation(opening.location);
    }
    screen.setPopupLayer(popup);
    if (!popup) {
        // The screen refused to open (e.g. a building whose tutorial has not
        // started): give the city back.
        state->setCurrentUIPage(toInt(UIPage::City));
        handBack();
        return;
    }
    // The default of -1 means no tag. The friend lists carry 47, so they can be found by it on the
    // parent.
    if (row.tag >= 0) {
        parent->addChild(popup, POPUP_Z, row.tag);
    } else {
        parent->addChild(popup, POPUP_Z);
    }
}

// Does not hand the screen back: a caller that opens nothing afterwards has to do that itself.
void PopupSwitcher::forceClosePopupLayer()
{
    if (engine::Node* popup = screen.popupLayer()) {
        // Held while it goes: the city layer may hold the last reference.
        popup->retain();
        // Cleared before beforeClose runs, so code called from there no longer finds this popup as
        // the open one.
        screen.setPopupLayer(nullptr);
        engine::NotificationCenter::getInstance().removeAllObservers(popup);
        if (auto* base = dynamic_cast<PopupUIBase*>(popup)) {
            base->beforeClose();
        }
        popup->stopAllActions();
        popup->removeFromParentAndCleanup(true);
        popup->release();
    }
    engine::Node* parent = screen.popupParent();
    // These are children of the parent and not of the popup, so removing the popup does not take
    // them along. They are cleared even when no popup was open.
    for (const int tag : SECOND_LEVEL_TAGS) {
        if (parent->getChildByTag(tag)) {
            parent->removeChildByTag(tag, true);
        }
    }
}

void PopupSwitcher::didClosePopupUI()
{
    handBack();
    if (engine::Node* popup = screen.popupLayer()) {
        // Keeps the popup alive until its removal has finished, even if the parent held the last
        // reference.
        popup->retain();
        screen.setPopupLayer(nullptr);
        popup->removeFromParentAndCleanup(true);
        popup->release();
    }
}

void PopupSwitcher::handBack()
{
    // A tutorial count of 18 leaves the screen free, 19 keeps it busy. Touch is enabled in both
    // cases.
    screen.setBusy(SharedData::getInstance()->getTutorialCount() > TUTORIAL_OWNS_SCREEN_AFTER);
    screen.enableTouch();
}

void PopupSwitcher::closeBanner()
{
    // With no child under the tag, or one of another class, the cast gives null and nothing is
    // closed.
    if (auto* banner = dynamic_cast<DropdownUI*>(screen.popupParent()->getChildByTag(BANNER_TAG))) {
        banner->closeSelf();
    }
}
