#pragma once

#include "DesktopOverlay.h"

namespace platform {
class DesktopHost;
} // namespace platform

namespace app {

// The desktop's answer to "showTermsUI" the first time: a short text of the
// terms of play, the age question (YES / NO) and ACCEPT. Accepting, by tap
// or Enter once the question is answered, leaves the markers and answers
// "onTermsAccept" through the host. There is no way past it but to accept.
class DesktopTermsScreen : public DesktopOverlay {
public:
    static constexpr const char* TERMS_TEXT =
        "Glimmerfolk is a game for fun. Your city is kept on this computer. "
        "Be kind to other mayors when you visit or trade, and do not use "
        "the game to break the law. We may change the game and these terms "
        "in later versions.";
    static constexpr const char* AGE_QUESTION = "ARE YOU 13 OR OLDER?";

    // On the running scene; without one the terms are accepted as of age.
    static DesktopTermsScreen* show(platform::DesktopHost& host);

    void setOfAge(bool ofAge);
    // Does nothing until the age question is answered.
    void accept();
    void keyEnterClicked() override { accept(); }

private:
    DesktopTermsScreen() = default;
    bool initWithHost(platform::DesktopHost& host);

    platform::DesktopHost* host_ = nullptr;
    engine::MenuItem* yes_ = nullptr; // in the menu
    engine::MenuItem* no_ = nullptr;
    engine::MenuItem* accept_ = nullptr;
    int ofAge_ = -1; // unanswered, 0 no, 1 yes
};

} // namespace app
