/*
 * Adds a body colour and its own factories to AlertView, for one or two buttons. Callers pass
 * either ready callbacks or a target with its member functions; the template forms turn the latter
 * into callbacks and forward to the plain forms.
 */
#pragma once

#include "ui/AlertView.h"

// The loading screen's alert: the same as AlertView, with a blue body.
class GFAlertView : public AlertView {
public:
    static GFAlertView* create(const std::string& title, const std::string& message, const std::string& firstButton,
                               const std::string& secondButton, engine::Ref* target,
                               const engine::MenuCallback& firstSelector, const engine::MenuCallback& secondSelector);
    static GFAlertView* create(const std::string& title, const std::string& message, const std::string& button,
                               engine::Ref* target, const engine::MenuCallback& selector);
    // T is deduced from the target and from both selectors, so all three must name exactly the
    // same class, and that class must convert to engine::Ref.
    template <typename T>
    static GFAlertView* create(const std::string& title, const std::string& message, const std::string& firstButton,
                               const std::string& secondButton, T* target, void (T::*firstSelector)(engine::Ref*),
                               void (T::*secondSelector)(engine::Ref*))
    {
        return create(title, message, firstButton, secondButton, target, selectorOf(target, firstSelector),
                      selectorOf(target, secondSelector));
    }
    template <typename T>
    static GFAlertView* create(const std::string& title, const std::string& message, const std::string& button,
                               T* target, void (T::*selector)(engine::Ref*))
    {
        return create(title, message, button, target, selectorOf(target, selector));
    }

    // Blue dominates at 235 against 55 for red and green.
    static constexpr engine::Color3B kBodyColour{55, 55, 235};

    // Overrides the base's set-up, so its parameters must stay identical to the base's.
    bool initWithTitle(const std::string& title, const std::string& message, const std::string& firstButton,
                       const std::string& secondButton, engine::Ref* target, const engine::MenuCallback& firstSelector,
                       const engine::MenuCallback& secondSelector) override;
};
