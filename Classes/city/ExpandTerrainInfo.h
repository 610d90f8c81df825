#pragma once

#include "city/LandExpansionRules.h"
#include "ui/DropdownUIDelegate.h"
#include "ui/PopupUIBase.h"

namespace engine {
class Menu;
class Ref;
} // namespace engine

// The land expansion (popup 10): the next level, its reward and its price,
// bought with coins or, once the Law Firm stands, with Zenium. Each EXPAND
// asks first; the confirmed purchase raises the level, the city celebrates
// it and the level-up packet follows.
class ExpandTerrainInfo : public PopupUIBase, public DropdownUIDelegate {
public:
    static ExpandTerrainInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    using PopupUIBase::initPopup;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;

    // Joins the popup switch as popup 10.
    static void registerInSwitch();

    // The EXPAND buttons (coins, Zenium) and their questions' Yes.
    void upgrade(engine::Ref* sender = nullptr);
    void zeniumUpgrade(engine::Ref* sender = nullptr);
    void confirmUpgrade();
    void confirmZeniumUpgrade();

    // The questions carry their own Yes; No gives the buttons back.
    void dropdownYes() override {}
    void dropdownNo() override;

    void EnableMenu() override;
    void DisableMenu() override;
    // Back goes to the build chooser.
    void backToPrevScreen() override;

    engine::Menu* getExpandMenu() const { return menu_; }
    const LandExpansionRules::Offer& getOffer() const { return offer_; }

private:
    void ask(LandExpansionRules::Currency currency);
    void confirm(LandExpansionRules::Currency currency);
    void setMenusTouchable(bool touchable);

    LandExpansionRules::Offer offer_;
    engine::Menu* menu_ = nullptr; // a child
    // Set by the first Yes: a purchase is confirmed once.
    bool confirmed_ = false;
};
