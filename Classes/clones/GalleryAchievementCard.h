#pragma once

#include "clones/AchievementGalleryRules.h"
#include "engine/base/Retained.h"
#include "ui/PopupUIBase.h"

namespace engine {
class Menu;
class Node;
class Ref;
} // namespace engine
class PixelatedLabel;

// The card of one achievement over the achievements gallery: its name, its
// badge (gold once unlocked, grey before), what it asks, the reward and,
// while the reward waits, the COLLECT button that pays it.
class GalleryAchievementCard : public PopupUIBase {
public:
    // The coin on a gallery tile whose reward waits.
    static constexpr int BUX_SPRITE_TAG = 11;
    // The COLLECT label and its button.
    static constexpr int kCollectTag = 1;
    static constexpr float kPictureScale = 1.5f;

    static GalleryAchievementCard* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                               engine::Node* item);
    using PopupUIBase::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Node* item);

    void claimReward(engine::Ref* button);
    void closeSelf() override;

    int getAchievementId() const { return achievementId; }
    // Null when the card offers no reward line.
    PixelatedLabel* getCollectedLabel() const { return collectedLabel; }
    // Null unless a reward waits.
    engine::Menu* getCollectMenu() const { return collectMenu; }

private:
    void addReward(const AchievementGalleryRules::Card& card);

    engine::Retained<engine::Node> item;
    int achievementId = 0;
    PixelatedLabel* collectedLabel = nullptr; // children
    engine::Menu* collectMenu = nullptr;
};
