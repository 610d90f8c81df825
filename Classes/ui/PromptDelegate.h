#pragma once

#include <string>

// Told how the player answered a DialogBox.
class PromptDelegate {
public:
    virtual ~PromptDelegate() = default;
    virtual void onPromptDismiss(bool positive, const std::string& input) = 0;
};
