#pragma once

#include "DesktopOverlay.h"

#include <string>

namespace engine {
class LabelTTF;
class LayerColor;
} // namespace engine

namespace platform {
class DesktopHost;
} // namespace platform

namespace app {

// The desktop's answer to the social log-in messages: an account on the
// game server. "login" opens LoginDialog (a name and a password, typed in
// the game window); the server's session token is kept, "sessionOpened"
// answered and the profile ("meRequest") is the account's id and name.
// "checkForCachedSession" is answered "1" while a token is kept,
// "closeSession" ends the session on the server. Installed only when a
// server is named; otherwise the host's own answers (no log-in) stand.
void installDesktopLogin(platform::DesktopHost& host);

// Name and password; Enter moves from the name to the password and then
// logs in. LOG IN asks the server for the account, NEW ACCOUNT makes it,
// CANCEL (or the back key) answers that the log-in failed.
class LoginDialog : public DesktopOverlay {
public:
    static constexpr std::size_t MAX_NAME_BYTES = 64;
    static constexpr std::size_t MAX_PASSWORD_BYTES = 128;

    static LoginDialog* show(platform::DesktopHost& host);

    void keyBackClicked() override { cancel(); }
    void keyEnterClicked() override;
    void keyDeleteClicked() override;
    void textEntered(const std::string& text) override;
    bool acceptsTextInput() const override { return true; }

    // Sends the name and password; false (and the reason shown) on failure.
    bool submit(bool newAccount);
    void cancel();

private:
    LoginDialog() = default;
    bool initWithHost(platform::DesktopHost& host);
    void showFields();
    void focus(bool onPassword);

    platform::DesktopHost* host_ = nullptr;
    std::string name_;
    std::string password_;
    bool onPassword_ = false;
    bool answered_ = false;
    engine::LabelTTF* nameLabel_ = nullptr;     // children
    engine::LabelTTF* passwordLabel_ = nullptr;
    engine::LayerColor* nameField_ = nullptr;
    engine::LayerColor* passwordField_ = nullptr;
    engine::LabelTTF* status_ = nullptr;
};

} // namespace app
