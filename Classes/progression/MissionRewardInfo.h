#pragma once

#include "progression/MissionRewardRules.h"
#include "ui/PopupUIBase.h"

#include <string>

namespace engine {
class Ref;
}

// The mission-accomplished card (popup 26), opened with the mission's reward
// text: a currency is paid as the card is built, a structure is stored as the
// mission system's pending reward (so that it survives a stop before the
// card closes) and placed once the card closes.
class MissionRewardInfo : public PopupUIBase {
public:
    static MissionRewardInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                          engine::Ref* reward);
    using PopupUIBase::initPopup;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Ref* reward);
    // Closes once: starts the placement of a pending structure, or lets the
    // city show the next waiting clone.
    void closeSelf() override;

    // Joins the popup switch as popup 26.
    static void registerInSwitch();

    const MissionRewardRules::Payment& getPayment() const { return payment_; }
    // -1 when nothing is to be placed, 1 for a decor, tree or residence.
    int getPendingPlacement() const { return pendingPlacement_; }
    // The banner's text; empty for a reward that pays nothing.
    const std::string& getBannerText() const { return bannerText_; }

private:
    void createCurrencyUI(const MissionRewardRules::Look& look);
    void createStructureUI();

    MissionRewardRules::Payment payment_;
    int pendingPlacement_ = -1;
    std::string bannerText_;
    bool closing_ = false;
};
