#pragma once

#include "clones/PacketPopupBase.h"

class Human;

// The packet of a finished splice. Shown, it counts a first discovery (and
// marks it NEW); opened, it shows the clone's match card and records the
// discovery, or files a duplicate among its job's other clones.
class NewHumanPopUp : public PacketPopupBase {
public:
    static constexpr float kStickerX = -85;
    static constexpr float kStickerY = 30;

    static NewHumanPopUp* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);
    using PacketPopupBase::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone);
    void ShowRemainingPopUp() override;

    // The clone owns its job's discovery: nothing has recorded the job yet,
    // or its record names this very clone as the job's main clone. A record
    // whose main-clone index lies outside the city's clones names nobody.
    static bool isFirstOfItsJob(const Human* clone);

    Human* getClone() const { return clone_; }
    engine::Sprite* getSticker() const { return sticker_; }

private:
    Human* clone_ = nullptr; // not retained: the city's clones hold it
    engine::Sprite* sticker_ = nullptr;
};
