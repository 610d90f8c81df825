#pragma once

#include "progression/LevelUpRewardRules.h"
#include "ui/QuestionPopup.h"

#include <string>
#include <vector>

namespace engine {
class Menu;
class Ref;
} // namespace engine

// The level-up reward (popup 31), after a land level-up's packet: what the
// new level brought (land and Zenium, or new residences) and, at a few
// levels, a one-time offer accepted through a question. Closing it clears
// the pending level-up reward and lets the city's queued events go on.
class LevelUpRewardInfo : public QuestionPopup {
public:
    // The offer pages' menu.
    static constexpr int OFFER_MENU_TAG = 5;

    static LevelUpRewardInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    using PopupUIBase::initPopup;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    void closeSelf() override;

    // Joins the popup switch as popup 31.
    static void registerInSwitch();

    // The ACCEPT buttons and their questions' Yes.
    void acceptResearchOffer(engine::Ref* sender = nullptr);
    void acceptExchangeRateOffer(engine::Ref* sender = nullptr);
    void acceptExpansionOffer(engine::Ref* sender = nullptr);
    void confirmAcceptResearchOffer();
    void confirmAcceptExchangeRateOffer();
    void confirmAcceptExpansionOffer();

    // The not-enough banner, whose Yes opens the shop.
    void customNotEnoughAlert(int code);
    void notEnoughGetMore();

    LevelUpRewardRules::Page getPage() const { return page_; }

protected:
    std::vector<engine::Menu*> questionMenus() override;

private:
    void createGeneralReward();
    void createResidenceReward(int variant);
    void createOfferText(const std::string& title);
    void createResearchOffer();
    void createExchangeRateOffer();
    void createExpansionOffer();
    void addOfferButton(void (LevelUpRewardInfo::*action)(engine::Ref*));
    void accept();
    void confirm();
    void heartCollectedAnimation();
    void callBlockForCollectHeart();

    LevelUpRewardRules::Page page_ = LevelUpRewardRules::Page::General;
    LevelUpRewardRules::Reward reward_;
    bool closing_ = false;
};
