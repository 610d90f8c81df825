#pragma once

#include "ui/PopupUIBase.h"

#include <string>
#include <vector>

namespace engine {
class Dictionary;
class Sprite;
}

// The special delivery of a full heart set (popup 24): rolls and pays the
// delivery once, as it is built, and shows what came.
class HeartRewardInfo : public PopupUIBase {
public:
    static HeartRewardInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    using PopupUIBase::initPopup;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    // Closes, then lets the city's queued events go on.
    void closeSelf() override;

    // Joins the popup switch as popup 24.
    static void registerInSwitch();

    // What the player was shown as paid: the banner's text.
    const std::string& getBannerText() const { return bannerText_; }

private:
    void createCoinUI(int amount);
    void createZeniumUI(int amount);
    void createAnimalUI(engine::Dictionary* record);
    void createNineAnimalUI(const std::vector<engine::Dictionary*>& animals);

    engine::Sprite* background_ = nullptr;
    engine::Sprite* frame_ = nullptr;
    std::string bannerText_;
    bool closing_ = false;
};
