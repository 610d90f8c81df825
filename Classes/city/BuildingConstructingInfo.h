#pragma once

#include "city/ConstructionRules.h"
#include "engine/base/Geometry.h"
#include "ui/PopupUIBase.h"

namespace engine {
class LabelTTF;
class Menu;
class Ref;
class Sprite;
} // namespace engine

class Terrain;

// The page of a building under construction: its name, a bar that fills
// over the time left, that time, the construction discount, and SPEED UP,
// which finishes the building at once for Zenium. When the construction
// ends while it is open, it hands over to the building's own page.
class BuildingConstructingInfo : public PopupUIBase {
public:
    static constexpr int kBarScaleTag = 98;
    static constexpr int kBarTopMoveTag = 99;
    // The bar's height in points: its top marker rides from cy - 148 to cy + 128.
    static constexpr float kBarBottom = -148;
    static constexpr float kBarHeight = 276;
    static constexpr float kRefreshSeconds = 1;
    static constexpr float kReenableSeconds = 0.05f;
    // Added to the counter so the cell's next tick finds the work done.
    static constexpr float kFinishNow = ConstructionRules::FINISH_NOW;

    // The construction on the cell at a map place, over a city screen.
    static BuildingConstructingInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                                 CityScreen* city, const engine::Point& location);
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;

    void SpeedUpButton(engine::Ref* sender = nullptr);
    void SpeedUpNow();
    void updateProgressBar();
    void doPinkOverlayActions(Terrain* cell);
    void DisableMenu() override;
    void EnableMenu() override;
    void EnableTouchSpeedUpMenuAndCloseBtn();
    void delayInitCall();

    const engine::Point& getLocation() const { return location_; }
    engine::Menu* getSpeedUpMenu() const { return speedUpMenu_; }
    engine::LabelTTF* getTimeLabel() const { return timeLabel_; }
    engine::Sprite* getBar() const { return bar_; }
    engine::Sprite* getBarTop() const { return barTop_; }
    engine::LabelTTF* getNameLabel() const { return nameLabel_; }

private:
    Terrain* cell() const;
    void handOver();

    engine::Point location_;
    engine::Menu* speedUpMenu_ = nullptr; // children
    engine::LabelTTF* timeLabel_ = nullptr;
    engine::Sprite* bar_ = nullptr;
    engine::Sprite* barTop_ = nullptr;
    engine::LabelTTF* nameLabel_ = nullptr;
    engine::LabelTTF* tutorialNote_ = nullptr;
};
