#pragma once

#include "online/PopupFacebookDelegate.h"

#include <functional>

class PixelatedLabel;

// The card of a special event (popup 15): a timed event with its time
// left, the connection state with its log-in button, the daily gift or
// winter. A timed card closes itself once its time is up.
class SpecialEventInfo : public PopupFacebookDelegate {
public:
    // The countdown's label, and the last line of the gift and winter cards.
    static constexpr int kCountdownTag = 1;
    static constexpr int kLogInMenuTag = 9;

    static SpecialEventInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int eventId);
    using PopupUIBase::initPopup;
    // False for an id the card has no layout for.
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int eventId);
    void DisableMenu() override { PopupUIBase::DisableMenu(); }

    // The SIGN IN / RECONNECT button.
    void openLogin(engine::Ref* sender = nullptr);
    // Writes the time left; closes the card when it has run out, or looks
    // again in a second.
    void updateEventTime(float dt = 0);

    int getEventId() const { return eventId_; }
    int getSecondsLeft() const { return secondsLeft_; }
    PixelatedLabel* getCountdownLabel() const;

    // What opens the Facebook log-in for a receiver. The offline and
    // reconnect cards show their button only once it is installed.
    using LogIn = std::function<void(fbDelegate* receiver)>;
    static void setLogIn(LogIn logIn);
    static bool offersLogIn();
    // Opens the log-in for the receiver when one is installed and the
    // connection holds (a weak one says so itself).
    static void logIn(fbDelegate* receiver);

    // Joins the popup switch as popup 15.
    static void registerInSwitch();

private:
    void addFrame();
    void layoutOnline();
    void layoutConnection();
    void layoutGift();
    void layoutWinter();
    void layoutTimed();
    void addPicture(float scale, const engine::Point& offset, int z);
    void addGlow(bool dimmed);
    void startCountdown();

    int eventId_ = 0;
    int secondsLeft_ = 0;
    bool closing_ = false;
};
