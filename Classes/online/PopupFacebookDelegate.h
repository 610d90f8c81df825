#pragma once

#include "online/fbDelegate.h"
#include "ui/PopupUIBase.h"

// A popup that can also receive Facebook answers. Until the social screens
// exist the answers change nothing on the popup itself.
class PopupFacebookDelegate : public PopupUIBase, public fbDelegate {
public:
    void showShareUI() override {}
    void fbPostSuccess() override {}
    // One switch for both bases: the popup's own menus.
    void DisableMenu() override {}
    void refreshGame() override {}
    void showDialog() override {}
};
