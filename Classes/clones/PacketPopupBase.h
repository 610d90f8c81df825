#pragma once

#include "engine/base/Geometry.h"
#include "ui/PopupUIBase.h"

#include <string>

namespace engine {
class Sprite;
}

// A reward packet: its picture and a knob the player slides to the right to
// open it, which then shows what the packet holds (the follow-up popup).
// The city screen forwards its touch moves and releases to the knob while
// a packet is open. The back key does nothing: a packet is only opened.
class PacketPopupBase : public PopupUIBase {
public:
    // The knob's track, below the centre.
    static constexpr float kTrackOffset = 177;
    static constexpr float kKnobRise = 17;
    static constexpr float kKnobStart = -97;
    static constexpr float kKnobLeft = -100;
    static constexpr float kKnobRight = 97;
    // A release beyond this opens the packet.
    static constexpr float kOpensAt = 90;
    static constexpr float kEdgeMargin = 30;
    static constexpr float kSlideBackSeconds = 0.2f;
    static constexpr float kOpenDelay = 0.5f;
    static constexpr float kTallScreen = 900;

    static PacketPopupBase* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                        const std::string& picture, PopupId next);
    static PacketPopupBase* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);

    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, const std::string& picture,
                           PopupId next);
    void onBackTap() override {}

    // The finger at a screen point while it drags; the release.
    void MoveSlider(const engine::Point& touch);
    void MoveSliderBack();
    // What the packet hides: the follow-up popup.
    virtual void ShowRemainingPopUp();

    engine::Sprite* getSlider() const { return slider_; }
    engine::Sprite* getHint() const { return hint_; }
    PopupId getNextPopup() const { return next_; }
    // Slid open: the packet no longer answers the knob.
    bool isOpening() const { return opening_; }

protected:
    void createGeneralUI();
    // A picture at the centre, behind the knob.
    void addPicture(const std::string& name);

private:
    engine::Sprite* slider_ = nullptr; // children
    engine::Sprite* hint_ = nullptr;
    float trackOffset_ = kTrackOffset;
    PopupId next_ = PopupId::None;
    bool opening_ = false;
};
