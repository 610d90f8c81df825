#include "shell/MainGameLayer.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Node.h"
#include "shell/PopupSwitcher.h"

// The popup switch of the city screen. The switch itself is PopupSwitcher;
// this layer holds what it works on. Screens join the switch by registering
// with PopupSwitchTable; until a screen does, its id opens nothing.

namespace {

// The city layer as the switch sees it.
class CityScreen : public PopupSwitcher::Screen {
public:
    CityScreen(MainGameLayer& layer, bool& guard) : layer(layer), guard(guard) {}

    engine::Node* popupParent() override { return &layer; }
    PopupUIBaseDelegate* popupDelegate() override { return &layer; }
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

void MainGameLayer::switchPopupLayers(int id, engine::Ref* object)
{
    CityScreen screen(*this, switchGuard_);
    PopupSwitcher(screen).switchPopupLayers(id, object);
}

void MainGameLayer::switchedPopupToFalse() { switchGuard_ = false; }

void MainGameLayer::forceClosePopupLayer()
{
    CityScreen screen(*this, switchGuard_);
    PopupSwitcher(screen).forceClosePopupLayer();
}

void MainGameLayer::didClosePopupUI() { removeGameUIPopUp(); }

void MainGameLayer::removeGameUIPopUp()
{
    CityScreen screen(*this, switchGuard_);
    PopupSwitcher(screen).didClosePopupUI();
}

// The show operations wait for the screens they open.
void MainGameLayer::showShop(engine::Ref*) {}

void MainGameLayer::showLandExpansionUI(engine::Ref*) {}

void MainGameLayer::showGallery(engine::Ref*) {}

void MainGameLayer::showSpecialEventInfo(engine::Ref*) {}

void MainGameLayer::callBlockSwitchPopUp() { switchPopupLayers(30, nullptr); }

void MainGameLayer::callBlockSwitchHeartReward() { switchPopupLayers(23, nullptr); }
