#pragma once

#include "DesktopOverlay.h"

#include <string>

namespace engine {
class LabelTTF;
} // namespace engine

namespace platform {
class DesktopHost;
} // namespace platform

namespace app {

// The desktop's answer to "showDialogBox": the title, the message, a text
// field when "dialog_keyboard" asks for one (kind 2 takes digits only, as a
// number keyboard would), and the positive and negative buttons. A tap on a
// button, Enter (positive) or Escape (negative) answers "onPromptDismiss"
// through the host and closes the dialog.
class DesktopDialog : public DesktopOverlay {
public:
    static constexpr int NUMBER_KEYBOARD = 2;
    static constexpr std::size_t MAX_INPUT_BYTES = 64;

    // Shows the dialog on the running scene; without one it answers
    // negative at once. Returns the dialog shown, or null.
    static DesktopDialog* show(platform::DesktopHost& host, const std::string& paramsJson);

    void keyBackClicked() override { answer(false); }
    void keyEnterClicked() override { answer(true); }
    void keyDeleteClicked() override;
    void textEntered(const std::string& text) override;
    bool acceptsTextInput() const override { return keyboard_ != 0; }

    void answer(bool positive);
    const std::string& getInput() const { return input_; }
    int getKeyboard() const { return keyboard_; }

private:
    DesktopDialog() = default;
    bool initWithParams(platform::DesktopHost& host, const std::string& paramsJson);
    void showInput();

    platform::DesktopHost* host_ = nullptr;
    int keyboard_ = 0;
    std::string input_;
    engine::LabelTTF* inputLabel_ = nullptr; // a child
    bool answered_ = false;
};

} // namespace app
