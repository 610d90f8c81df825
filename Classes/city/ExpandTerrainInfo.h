#pragma once

#include "city/LandExpansionRules.h"
#include "ui/QuestionPopup.h"

#include <vector>

namespace engine {
class Menu;
class Ref;
} // namespace engine

// The land expansion (popup 10): the next level, its reward and its price,
// bought with coins or, once the Law Firm stands, with Zenium. Each EXPAND
// asks first; the confirmed purchase raises the level, the city celebrates
// it and the level-up packet follows.
class ExpandTerrainInfo : public QuestionPopup {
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

    // Back goes to the build chooser.
    void backToPrevScreen() override;

    engine::Menu* getExpandMenu() const { return menu_; }
    const LandExpansionRules::Offer& getOffer() const { return offer_; }

protected:
    std::vector<engine::Menu*> questionMenus() override { return {menu_}; }

private:
    void ask(LandExpansionRules::Currency currency);
    void confirm(LandExpansionRules::Currency currency);

    LandExpansionRules::Offer offer_;
    engine::Menu* menu_ = nullptr; // a child
};
