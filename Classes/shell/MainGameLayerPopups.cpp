#include "shell/MainGameLayer.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "city/ExpandTerrainPlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/scene/Node.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "shell/GameLayer.h"
#include "ui/DropdownUI.h"
#include "ui/PopupSwitchTable.h"
#include "ui/PopupSwitcher.h"
#include "state/SharedData.h"
#include "state/Translation.h"

// The popup switch of the city screen. The switch itself is PopupSwitcher;
// this layer holds what it works on. Screens join the switch by registering
// with PopupSwitchTable; until a screen does, its id opens nothing.

namespace {

// The city layer as the switch sees it.
class SwitchScreen : public PopupSwitcher::Screen {
public:
    SwitchScreen(MainGameLayer& layer, bool& guard) : layer(layer), guard(guard) {}

    engine::Node* popupParent() override { return &layer; }
    PopupUIBaseDelegate* popupDelegate() override { return &layer; }
    CityScreen* cityScreen() override { return &layer; }
    // The place a tap chose, recorded in the game state.
    engine::Point targetLocation() const override { return layer.chosenLocation(); }
    bool isBusy() const override { return layer.getGameUIPopUp(); }
    void setBusy(bool busy) override { layer.setGameUIPopUp(busy); }
    void enableTouch() override { MainGameLayer::enableTouch(); }
    void disableTouch() override { MainGameLayer::disableTouch(); }
    engine::Node* popupLayer() const override { return layer.getPopupLayer(); }
    void setPopupLayer(engine::Node* popup) override { layer.setPopupLayer(popup); }
    bool isGuarded() const override { return guard; }
    void setGuarded(bool guarded) override { guard = guarded; }
    void endGuardLater() override
    {
        MainGameLayer* target = &layer;
        layer.runAction(engine::Sequence::create(engine::DelayTime::create(PopupSwitcher::GUARD_SECONDS),
                                                 engine::CallFunc::create([target] { target->switchedPopupToFalse(); })));
    }
    bool isOpeningDailyPetPacket() const override { return layer.isOpeningDailyPetPacket(); }
    void setOpeningDailyPetPacket(bool opening) override { layer.setOpeningDailyPetPacket(opening); }

private:
    MainGameLayer& layer;
    bool& guard;
};

} // namespace

void MainGameLayer::switchPopupLayers(PopupId id, engine::Ref* object)
{
    SwitchScreen screen(*this, switchGuard_);
    PopupSwitcher(screen).switchPopupLayers(id, object);
}

engine::Node* MainGameLayer::worldLayer() { return gameLayer_; }

// A tap and a placement record the place in the game state.
engine::Point MainGameLayer::chosenLocation() const { return SharedData::getInstance()->getLocation(); }

void MainGameLayer::switchedPopupToFalse() { switchGuard_ = false; }

void MainGameLayer::forceClosePopupLayer()
{
    SwitchScreen screen(*this, switchGuard_);
    PopupSwitcher(screen).forceClosePopupLayer();
}

void MainGameLayer::didClosePopupUI() { removeGameUIPopUp(); }

void MainGameLayer::removeGameUIPopUp()
{
    SwitchScreen screen(*this, switchGuard_);
    PopupSwitcher(screen).didClosePopupUI();
}

namespace {

constexpr int kQuestionBanner = 1;

} // namespace

// What holds back a HUD tap: a reveal or reward on screen, a free building
// being placed, a news view, or a banner (any, or only a question).
bool MainGameLayer::showIsHeldBack(bool anyBanner) const
{
    SharedData* game = SharedData::getInstance();
    const int page = game->getCurrentUIPage();
    if (page == toInt(UIPage::PacketReveal) || page == toInt(UIPage::Rewards) || game->getScheduledFreeBuilding() > 0) {
        return true;
    }
    if (emergencyNewsPopup_ || majorNewsPopup_ || scrollPopup_) {
        return true;
    }
    engine::Node* banner = getChildByTag(kQuestionTag);
    if (!banner) {
        return false;
    }
    if (anyBanner) {
        return true;
    }
    auto* dropdown = dynamic_cast<DropdownUI*>(banner);
    return dropdown && dropdown->getType() == kQuestionBanner;
}

void MainGameLayer::showShop(engine::Ref*)
{
    if (isVisiting_ || SharedData::getInstance()->getTutorialBOOL() || showIsHeldBack(false)) {
        return;
    }
    switchPopupLayers(PopupId::ShopMenu, nullptr);
}

void MainGameLayer::showLandExpansionUI(engine::Ref*)
{
    SharedData* game = SharedData::getInstance();
    if (isVisiting_ || game->getTutorialBOOL() || showIsHeldBack(true)) {
        return;
    }
    ExpandTerrainPlist* land = game->getExpandTerrainPlist();
    if (land && land->isAtMaxedUpgradeLevel()) {
        auto* item = engine::Dictionary::create();
        item->setObject(engine::String::create(_("NO MORE LAND AVAILABLE!")), "message");
        engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", item);
        return;
    }
    switchPopupLayers(PopupId::ExpandTerrainInfo, nullptr);
}

void MainGameLayer::showGallery(engine::Ref*)
{
    SharedData* game = SharedData::getInstance();
    if (game->getTutorialBOOL() || showIsHeldBack(true)) {
        return;
    }
    if (!PopupSwitchTable::maker(PopupId::JobsGallery)) {
        // No gallery to open: the badge and the unseen jobs stay for it.
        switchPopupLayers(PopupId::JobsGallery, nullptr);
        return;
    }
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    const int page = game->getCurrentUIPage();
    if (page != toInt(UIPage::JobsGallery) && page != toInt(UIPage::AnimalGallery)) {
        if (landWatchMenu_) {
            landWatchMenu_->setTouchEnabled(false);
        }
        removeChildByTag(kSecondLevelTag);
        removeChildByTag(kSpliceScreenTag);
        // The gallery covers the window: the city under it is not drawn.
        game->hideAllTerrain();
        switchPopupLayers(PopupId::JobsGallery, nullptr);
        if (engine::Dictionary* unseen = game->getJobsNewInGalleryDic()) {
            unseen->removeAllObjects();
        }
        if (newJobNotification_) {
            newJobNotification_->setVisible(false);
        }
        return;
    }
    // A gallery is showing: the tap closes it.
    if (landWatchMenu_) {
        landWatchMenu_->setTouchEnabled(true);
    }
    game->setCurrentUIPage(toInt(UIPage::City));
    removeGameUIPopUp();
    callBlockUpdateTerrainVisibility();
}

void MainGameLayer::showSpecialEventInfo(engine::Ref* sender)
{
    if (showIsHeldBack(false)) {
        return;
    }
    auto* node = dynamic_cast<engine::Node*>(sender);
    switchPopupLayers(PopupId::SpecialEventInfo, engine::Integer::create(node ? node->getTag() : 0));
}

void MainGameLayer::callBlockSwitchPopUp() { switchPopupLayers(PopupId::LevelUpPacket, nullptr); }

void MainGameLayer::callBlockSwitchHeartReward() { switchPopupLayers(PopupId::HeartPacket, nullptr); }
