#pragma once

#include "engine/scene/Node.h"

#include <string>

class PromptDelegate;

// A two-button dialog shown by the Java part, optionally with a text field,
// answered through "onPromptDismiss" {"positiveTapped", "inputString"}.
//
// The Java part shows one dialog at a time, so an answer belongs to the
// dialog shown last that has not been answered yet (or, when none was shown,
// to the one that received it). Each dialog registers for the answer when it
// is created and removes only its own registration when it goes.
class DialogBox : public engine::Node {
public:
    static constexpr const char* GROUP = "qmdialogbox";

    static DialogBox* create(const std::string& title, const std::string& message, const std::string& positive,
                             const std::string& negative, PromptDelegate* delegate);
    // `inputType` 0: a plain dialog; any other value asks for a text field
    // of that keyboard kind.
    static DialogBox* create(const std::string& title, const std::string& message, const std::string& positive,
                             const std::string& negative, int inputType, PromptDelegate* delegate);
    ~DialogBox() override;

    void show();
    void onPromptDismiss(engine::Node* node, engine::Ref* data);

    int getInputType() const { return inputType_; }
    PromptDelegate* getDelegate() const { return delegate_; }
    void setDelegate(PromptDelegate* delegate) { delegate_ = delegate; }

private:
    DialogBox() = default;
    void answer(engine::Ref* data);

    std::string title_;
    std::string message_;
    std::string positive_;
    std::string negative_;
    int inputType_ = 0;
    PromptDelegate* delegate_ = nullptr;
};
