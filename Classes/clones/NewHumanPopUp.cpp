/*
 * Shows the packet of a new clone and, once opened, swaps it for the clone's card. SharedData
 * holds the clone as the new human from initPopup until ShowRemainingPopUp clears it. After the
 * swap, a duplicate is just recorded, while a first clone brings the banner, the building and the
 * unlock.
 */
#include "clones/NewHumanPopUp.h"

#include "clones/Human.h"
#include "clones/RevealRules.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/services/AudioEngine.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedSprite.h"
#include "state/SharedData.h"
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"

#include <cstdio>

namespace {

constexpr int kNewJobAlert = 9001;

} // namespace

NewHumanPopUp* NewHumanPopUp::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    return createInitialised<NewHumanPopUp>(type, showBack, delegate, clone);
}

bool NewHumanPopUp::isFirstOfItsJob(const Human* clone) { return RevealRules::isFirstOfItsJob(clone); }

bool NewHumanPopUp::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    if (!clone || !PacketPopupBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    clone_ = clone;
    SharedData* game = SharedData::getInstance();
    game->setHaveNewHuman(clone);
    // Level 3 gives "NewJobDiscovered_lvl3.png"; a level other than 2 or 3 uses the plain picture.
    const char* suffix = clone->getLevel() == 2 ? "_lvl2" : clone->getLevel() == 3 ? "_lvl3" : "";
    char picture[64];
    std::snprintf(picture, sizeof picture, "NewJobDiscovered%s.png", suffix);
    addPicture(picture);
    if (engine::Menu* close = getCloseBtn()) {
        close->setVisible(false);
    }
    // This call counts the discovery as well as answering whether it is new, so it belongs here
    // once per packet.
    if (RevealRules::countOpened(clone)) {
        sticker_ = PixelatedSprite::createWithSpriteFrameName("NewSticker.png");
        Utilities::setScaleAboveScreenHeight(sticker_, kTallScreen, 0.5f);
        sticker_->setPosition(getCenter() + engine::Point(kStickerX, kStickerY));
        addChild(sticker_, 1);
    }
    engine::AudioEngine::getInstance().playEffect("extra_10.mp3");
    return true;
}

void NewHumanPopUp::ShowRemainingPopUp()
{
    CityScreen* city = getCityScreen();
    Human* clone = clone_;
    // Without a city screen or clone nothing changes: the packet stays and the new human remains
    // set.
    if (!city || !clone) {
        return;
    }
    // The card closes this packet: what follows works on the clone alone.
    clone->retain();
    SharedData* game = SharedData::getInstance();
    game->setHaveNewHuman(nullptr);
    city->switchPopupLayers(PopupId::SplicePopUp, clone);
    const int job = clone->getProfession();
    // An amount of 2 or more means the job already had a clone. This path skips the banner and the
    // unlocks, and needs its own release to balance the retain above.
    if (clone->getJobTypeAmount() > 1) {
        RevealRules::recordDuplicate(clone);
        clone->release();
        return;
    }
    // A missing alert text still gives a banner, with an empty string.
    engine::String* text = Utilities::getAlertText(kNewJobAlert, job);
    if (DropdownUI* banner = DropdownUI::createDropdownWithText(text ? text->getStdString() : std::string(),
                                                                DropdownUI::kJobFoundType, 3, true, nullptr)) {
        city->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kNoticeTag);
    }
    city->unlockOrScheduleBuilding(job, false, true);
    city->unlockJobAndSplice(job, clone);
    RevealRules::countDiscovered(job);
    clone->release();
}
