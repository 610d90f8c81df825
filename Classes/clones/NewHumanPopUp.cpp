#include "clones/NewHumanPopUp.h"

#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "progression/AchievementSystem.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedSprite.h"
#include "state/JobFound.h"
#include "state/SharedData.h"
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"

#include <cstdio>

namespace {

constexpr int kNewJobAlert = 9001;
constexpr int kFirstSecretJob = 227;
constexpr int kLastSecretJob = 240;

JobFound* recordOf(int job)
{
    engine::Dictionary* found = SharedData::getInstance()->jobsUnlockDic;
    return found ? engine::dynamicCast<JobFound>(found->objectForKey(job - 1)) : nullptr;
}

} // namespace

NewHumanPopUp* NewHumanPopUp::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    return createInitialised<NewHumanPopUp>(type, showBack, delegate, clone);
}

bool NewHumanPopUp::isFirstOfItsJob(const Human* clone)
{
    if (!clone) {
        return false;
    }
    JobFound* record = recordOf(clone->getProfession());
    if (!record) {
        return true;
    }
    engine::Array* all = SharedData::getInstance()->getAllHuman();
    const int owner = record->getHumanIndex();
    if (!all || owner < 0 || static_cast<std::size_t>(owner) >= all->count()) {
        return false;
    }
    return all->objectAtIndex(static_cast<std::size_t>(owner)) == clone;
}

bool NewHumanPopUp::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, Human* clone)
{
    if (!clone || !PacketPopupBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    clone_ = clone;
    SharedData* game = SharedData::getInstance();
    game->setHaveNewHuman(clone);
    const char* suffix = clone->getLevel() == 2 ? "_lvl2" : clone->getLevel() == 3 ? "_lvl3" : "";
    char picture[64];
    std::snprintf(picture, sizeof picture, "NewJobDiscovered%s.png", suffix);
    addPicture(picture);
    if (engine::Menu* close = getCloseBtn()) {
        close->setVisible(false);
    }
    if (clone->getJobTypeAmount() == 1) {
        const int job = clone->getProfession();
        engine::NotificationCenter::getInstance().postNotification("jobsFound");
        if (!game->getJobsNewInGalleryDic()) {
            game->setJobsNewInGalleryDic(engine::Dictionary::create());
        }
        game->getJobsNewInGalleryDic()->setObject(engine::Integer::create(job), job);
        game->setJobsFound(game->getJobsFound() + 1);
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
    if (!city || !clone) {
        return;
    }
    // The card closes this packet: what follows works on the clone alone.
    clone->retain();
    SharedData* game = SharedData::getInstance();
    game->setHaveNewHuman(nullptr);
    city->switchPopupLayers(PopupId::SplicePopUp, clone);
    const int job = clone->getProfession();
    if (clone->getJobTypeAmount() > 1) {
        if (JobFound* record = recordOf(job)) {
            if (!record->getDuplicatedJobArray()) {
                record->setDuplicatedJobArray(engine::Array::create());
            }
            if (!record->getDuplicatedJobArray()->containsObject(clone)) {
                record->getDuplicatedJobArray()->addObject(clone);
            }
        }
        clone->release();
        return;
    }
    engine::String* text = Utilities::getAlertText(kNewJobAlert, job);
    if (DropdownUI* banner = DropdownUI::createDropdownWithText(text ? text->getStdString() : std::string(),
                                                                DropdownUI::kJobFoundType, 3, true, nullptr)) {
        city->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kNoticeTag);
    }
    city->unlockOrScheduleBuilding(job, false, true);
    city->unlockJobAndSplice(job, clone);
    engine::Dictionary* jobs = game->getJobsDictionary();
    auto* entry = jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
    auto* position = entry ? engine::dynamicCast<engine::String>(entry->objectForKey("0")) : nullptr;
    // The page achievement this returns is checked once achievements have
    // their rules; the page counts are kept now.
    game->updateJobPageAmount(position ? Utilities::intKey(position->getStdString()) : 0, job);
    if (job >= kFirstSecretJob && job <= kLastSecretJob) {
        if (AchievementSystem* achievements = game->getAchievementSys()) {
            achievements->setSecretJobAmount(achievements->getSecretJobAmount() + 1);
        }
    }
    clone->release();
}
