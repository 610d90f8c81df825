#pragma once

#include "progression/SpinPrizeRules.h"
#include "ui/PopupUIBase.h"

#include <string>

namespace engine {
class Sprite;
}

// The spin prize card (popup 29): pays the pending prize of the gift, arcade
// or casino wheel once, as it is built, and shows what came. A tree, decor
// or residence prize is placed after the card closes.
class SpinRewardInfo : public PopupUIBase {
public:
    static SpinRewardInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    using PopupUIBase::initPopup;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    // Closes once, then starts the placement of a prize that needs one.
    void closeSelf() override;

    // Joins the popup switch as popup 29.
    static void registerInSwitch();

    const SpinPrizeRules::Prize& getPrize() const { return prize_; }
    // The banner's text; empty when the prize has none.
    const std::string& getBannerText() const { return bannerText_; }

private:
    void createCasinoUI();
    void createRecordUI();
    void createAmountUI(const char* picture, const std::string& text);
    void createAnimalUI();
    void createItemUI();
    void startPlacement();

    SpinPrizeRules::Prize prize_;
    int placementKind_ = -1;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* frame_ = nullptr;
    std::string bannerText_;
    bool closing_ = false;
};
