#pragma once

#include "ui/PopupUIBase.h"

namespace engine {
class LabelTTF;
class Menu;
class Ref;
class Sprite;
} // namespace engine

class Human;

// The page of a running splice: the time left, the splice-time discount, a
// pink overlay that rises as the splice advances, and a paid speed-up. It
// only shows the splice: the city's one-second loop finishes it, so that
// its discovery is never lost.
class HumanSplicing : public PopupUIBase {
public:
    static constexpr int kOverlayScaleTag = 98;
    static constexpr int kOverlayTopMoveTag = 99;
    static constexpr float kOverlayBottom = -148;
    static constexpr float kOverlayHeight = 276;
    static constexpr float kRefreshSeconds = 1;
    static constexpr float kReenableSeconds = 0.05f;
    // Added to the counter so the next loop tick finds the splice done.
    static constexpr float kFinishNow = 999999;
    // The tutorial step whose speed-up is the clone popup's free one, and
    // the one before it, at which the paid one is not offered.
    static constexpr int kTutorialFreeSpeedUpStep = 13;
    static constexpr int kTutorialHideSpeedUpStep = 12;

    static HumanSplicing* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);
    using PopupUIBase::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);

    void SpeedUpButton(engine::Ref* sender = nullptr);
    // After the payment: the splice is due at the loop's next tick.
    void SpeedUpNow();
    void updateProgressBar();
    void doPinkOverlayActions();
    void backToPrevScreen() override;
    void DisableMenu() override;
    void EnableMenu() override;

    Human* getClone() const { return clone_; }
    engine::Menu* getSpeedUpMenu() const { return speedUpMenu_; }
    engine::LabelTTF* getTimeLabel() const { return timeLabel_; }
    engine::LabelTTF* getStatusLabel() const { return statusLabel_; }
    engine::LabelTTF* getPriceLabel() const { return priceLabel_; }
    engine::LabelTTF* getDiscountLabel() const { return discountLabel_; }
    engine::Sprite* getOverlay() const { return overlay_; }
    engine::Sprite* getOverlayTop() const { return overlayTop_; }

private:
    void enableTouchNow();

    Human* clone_ = nullptr; // not retained: the city's clones hold it
    engine::Sprite* overlay_ = nullptr; // children
    engine::Sprite* overlayTop_ = nullptr;
    engine::LabelTTF* statusLabel_ = nullptr;
    engine::LabelTTF* timeLabel_ = nullptr;
    engine::Menu* speedUpMenu_ = nullptr;
    engine::LabelTTF* priceLabel_ = nullptr;
    engine::LabelTTF* discountLabel_ = nullptr;
    bool ended_ = false;
};
