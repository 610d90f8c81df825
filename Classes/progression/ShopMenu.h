#pragma once

#include "progression/ShopRules.h"
#include "progression/ShopUIBase.h"

#include <functional>

namespace engine {
class MenuItem;
class Ref;
} // namespace engine
class DropdownUI;

// The shop's exchange page (popup 33): Zenium for coins at rates that grow
// with the land, and for Muzenium once the altar stands. Each exchange is
// asked first, and its Zenium taken before anything is paid.
class ShopMenu : public ShopUIBase {
public:
    // Tags of the rows (their row numbers) and the free-Zenium item.
    static constexpr int kFreeZeniumTag = 10;
    static constexpr int kQuestionZ = 31;

    static ShopMenu* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    using ShopUIBase::initPopup;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;

    void convertZeniumToCoins(engine::Ref* rowItem);
    void convertZeniumToMuzenium(engine::Ref* sender);
    void viewBurstlyAd(engine::Ref* sender);
    // No on the page's questions.
    void dropdownNO();

    // What the rows offer, read as the page opened.
    const ShopRules::Snapshot& getRates() const { return rates_; }
    ShopRules::Offer offerOfRow(int row) const;
    engine::MenuItem* rowItem(int row) const;

    // The rewarded ads the free-Zenium row offers; the row shows only once
    // they are installed, and never in the partner build.
    struct RewardedAds {
        std::function<bool()> available;
        std::function<void()> show;
    };
    static void setRewardedAds(RewardedAds ads);
    static bool offersFreeZenium();
    // Shows a rewarded ad, or says that none is to be had.
    static void showRewardedAd();

    // Joins the popup switch as popup 33.
    static void registerInSwitch();

private:
    void addTitles();
    void addRow(int row);
    void addFreeZeniumRow();
    DropdownUI* ask(const std::string& text, int tag);
    void askExchange(int row, int tag);
    void confirmExchange(int row);
    void confirmViewAd();

    ShopRules::Snapshot rates_;
    // The exchange whose Yes came, until it is done: a second Yes pays
    // nothing.
    bool exchangePending_ = false;
};
