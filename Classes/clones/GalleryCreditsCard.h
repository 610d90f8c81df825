#pragma once

#include "clones/GalleryRules.h"
#include "ui/PopupUIBase.h"

#include <string>

namespace engine {
class Dictionary;
class LabelTTF;
class Menu;
class Node;
class Ref;
} // namespace engine

// The card of one person of the credits over the credits gallery: picture,
// affiliation, title, name and quote on a randomly tinted card, with the
// one-time Zenium gift of some cards and, during the Easter event, an egg.
class GalleryCreditsCard : public PopupUIBase {
public:
    static constexpr float kPictureScale = 10;
    static constexpr int kGiftZenium = GalleryRules::kGiftZenium;
    static constexpr const char* kClaimed = GalleryRules::kGiftClaimed;

    static GalleryCreditsCard* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Node* item);
    using PopupUIBase::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Node* item);

    void closeSelf() override;
    void EnableMenu() override;
    void DisableMenu() override;

    void giveReward(engine::Ref* button);
    void collectEventItem(engine::Ref* button);

    // The entry of the credits table for an index, or null.
    static engine::Dictionary* creditEntry(int index);

    int getCreditIndex() const { return creditIndex; }
    engine::Menu* getGiftMenu() const { return giftMenu; }
    engine::Menu* getEggMenu() const { return eggMenu; }
    bool getHasEventItem() const { return hasEventItem; }
    engine::LabelTTF* getQuoteLabel() const { return quoteLabel; }

private:
    void addGift();
    void addEasterEgg();
    void replacement();

    engine::Menu* giftMenu = nullptr; // children, or null when not offered
    engine::Menu* eggMenu = nullptr;
    bool hasEventItem = false;
    int creditIndex = 0;
    engine::LabelTTF* quoteLabel = nullptr;
};
