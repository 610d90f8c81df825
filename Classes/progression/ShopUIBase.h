#pragma once

#include "ui/PopupUIBase.h"

namespace engine {
class Menu;
}

// The frame of the shop's pages: two panels, the row menu of the lower one,
// the UI page, and the close, which hands over to a land level-up reward
// that waits.
class ShopUIBase : public PopupUIBase {
public:
    using PopupUIBase::initPopup;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    void closeSelf() override;
    // The close button and the rows; enabled again a moment later, so the
    // touch that answered a question does not reach them.
    void DisableMenu() override;
    void EnableMenu() override;

    engine::Menu* getRowMenu() const { return rowMenu_; }
    bool isPageEnabled() const { return pageEnabled_; }

    static constexpr float kReenableDelay = 0.05f;
    static constexpr int kShopPage = 13;

private:
    void setPageTouchable(bool touchable);

    engine::Menu* rowMenu_ = nullptr; // a child
    bool pageEnabled_ = true;
    bool closing_ = false;
};
