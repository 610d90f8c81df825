/*
 * Builds the terms dialog and holds the age answer until ACCEPT passes it to the host. The button
 * callbacks lead into setOfAge and accept, and ofAge_ decides whether accept does anything.
 */
#include "DesktopTermsScreen.h"

#include "platform/desktop/DesktopHost.h"

namespace app {

namespace {

constexpr float kWidth = 300;
constexpr float kHeight = 340;
// Deep enough for the white caption to read on it.
const engine::Color3B kChosen{36, 120, 56};
const engine::Color3B kUnavailable{90, 90, 100};

} // namespace

DesktopTermsScreen* DesktopTermsScreen::show(platform::DesktopHost& host)
{
    auto* screen = new DesktopTermsScreen();
    // Before autorelease this pointer is the only owner, so a failed init deletes the screen by
    // hand. After a failed present the autorelease pool lets go of it.
    if (!screen->initWithHost(host)) {
        delete screen;
        host.acceptTerms(false);
        return nullptr;
    }
    screen->autorelease();
    if (!screen->present()) {
        host.acceptTerms(false);
        return nullptr;
    }
    return screen;
}

bool DesktopTermsScreen::initWithHost(platform::DesktopHost& host)
{
    if (!initWithPanel({kWidth, kHeight})) {
        return false;
    }
    host_ = &host;
    addText("TERMS OF PLAY", 18, kHeight - 26, {255, 230, 120});
    addText(TERMS_TEXT, 12, kHeight - 110, {255, 255, 255});
    addText(AGE_QUESTION, 14, 130, {255, 255, 255});
    yes_ = addButton("YES", {kWidth / 4 + 10, 95}, [this](engine::Ref*) { setOfAge(true); });
    no_ = addButton("NO", {kWidth * 3 / 4 - 10, 95}, [this](engine::Ref*) { setOfAge(false); });
    accept_ = addButton("ACCEPT", {kWidth / 2, 36}, [this](engine::Ref*) { accept(); });
    setButtonColour(accept_, kUnavailable);
    return true;
}

void DesktopTermsScreen::setOfAge(bool ofAge)
{
    ofAge_ = ofAge ? 1 : 0;
    setButtonColour(yes_, ofAge ? kChosen : BUTTON_COLOUR);
    setButtonColour(no_, ofAge ? BUTTON_COLOUR : kChosen);
    setButtonColour(accept_, BUTTON_COLOUR);
}

void DesktopTermsScreen::accept()
{
    if (ofAge_ < 0 || isDismissed()) {
        return;
    }
    // The flag is true for a player who answered NO: 0 gives true, 1 gives false. The fallbacks in
    // show pass false, as for a player of age.
    host_->acceptTerms(ofAge_ == 0);
    dismiss();
}

} // namespace app
