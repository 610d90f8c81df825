/*
 * Builds an alert through the base class's set-up and then recolours its body. Both factories end
 * in the seven-argument create, which passes everything to createAs, while initWithTitle adds the
 * colour to what the base has set up.
 */
#include "ui/GFAlertView.h"

GFAlertView* GFAlertView::create(const std::string& title, const std::string& message, const std::string& firstButton,
                                 const std::string& secondButton, engine::Ref* target,
                                 const engine::MenuCallback& firstSelector, const engine::MenuCallback& secondSelector)
{
    return createAs<GFAlertView>(title, message, firstButton, secondButton, target, firstSelector, secondSelector);
}

GFAlertView* GFAlertView::create(const std::string& title, const std::string& message, const std::string& button,
                                 engine::Ref* target, const engine::MenuCallback& selector)
{
    // The one-button form is the two-button form with an empty second title and an empty second
    // callback.
    return create(title, message, button, "", target, selector, engine::MenuCallback());
}

bool GFAlertView::initWithTitle(const std::string& title, const std::string& message, const std::string& firstButton,
                                const std::string& secondButton, engine::Ref* target,
                                const engine::MenuCallback& firstSelector, const engine::MenuCallback& secondSelector)
{
    if (!AlertView::initWithTitle(title, message, firstButton, secondButton, target, firstSelector, secondSelector)) {
        return false;
    }
    // The colour comes after the base set-up, and a failed set-up returns before reaching it.
    setBackgroundSpriteColor(kBodyColour);
    return true;
}
