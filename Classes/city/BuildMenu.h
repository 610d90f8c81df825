#pragma once

#include "ui/PopupUIBase.h"

namespace engine {
class Menu;
class Ref;
} // namespace engine

// The build chooser, first stop of the BUILD road: BUILD opens the building
// catalogue, LANDSCAPE the landscape menu, EXPAND the land expansion.
class BuildMenu : public PopupUIBase {
public:
    static constexpr const char* kTapSound = "tap_03.mp3";

    static BuildMenu* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;

    void AddBuildingButton(engine::Ref* sender = nullptr);
    void AddLandScapeButton(engine::Ref* sender = nullptr);
    void expandTerrain(engine::Ref* sender = nullptr);
    void DelayTutorialAction();

    engine::Menu* getMenu() const { return menu_; }

private:
    engine::Menu* menu_ = nullptr; // a child
};
