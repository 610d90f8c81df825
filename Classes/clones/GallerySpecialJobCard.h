#pragma once

#include "ui/DropdownUIDelegate.h"
#include "ui/PopupUIBase.h"

namespace engine {
class Menu;
class Node;
class Ref;
} // namespace engine

// The card of one special job over the special genes gallery: its picture
// when found; for a missing one a check button that unlocks it once its
// condition holds and, for a premium gene, an UNLOCK button that buys it.
class GallerySpecialJobCard : public PopupUIBase, public DropdownUIDelegate {
public:
    static constexpr float kPictureScale = 8;
    static constexpr float kLockedScale = 3;
    static constexpr float kCheckScale = 0.7f;
    static constexpr int kBannerZ = 99;
    static constexpr int kBannerTag = 401;
    // The buttons come back this long after the banner that held them.
    static constexpr float kEnableDelay = 0.5f;

    static GallerySpecialJobCard* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                              engine::Node* item);

    void closeSelf() override;
    void EnableMenu() override;
    void DisableMenu() override;
    void dropdownNo() override;
    // The banner's Yes runs its own action.
    void dropdownYes() override {}
    using PopupUIBase::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Node* item);

    void checkIfUnlock();
    void buyPremiumGene(engine::Ref* button);
    void confirmBuyPremiumGene(int price);

    int getJob() const { return job; }
    // Null when the card does not offer them.
    engine::Menu* getCheckMenu() const { return checkMenu; }
    engine::Menu* getUnlockMenu() const { return unlockMenu; }

private:
    void addLockedButtons();
    void replacementMethod();

    int job = 0;
    engine::Menu* checkMenu = nullptr; // children
    engine::Menu* unlockMenu = nullptr;
};
