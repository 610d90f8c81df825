/*
 * Turns drags into knob positions and a release into opening or sliding back, then swaps the
 * packet for its follow-up popup. Both initPopup overloads call createGeneralUI, and until it has
 * run MoveSlider and MoveSliderBack return at once because slider_ is null. A release far enough
 * to the right sets opening_, which is not cleared again, and schedules ShowRemainingPopUp.
 */
#include "clones/PacketPopupBase.h"

#include "clones/RevealRules.h"
#include "engine/actions/MoveBy.h"
#include "engine/menu/Menu.h"
#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedSprite.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/UtilitiesNodes.h"

PacketPopupBase* PacketPopupBase::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                              const std::string& picture, PopupId next)
{
    return createInitialised<PacketPopupBase>(type, showBack, delegate, picture, next);
}

PacketPopupBase* PacketPopupBase::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    return createInitialised<PacketPopupBase>(type, showBack, delegate);
}

bool PacketPopupBase::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, const std::string& picture,
                                PopupId next)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    next_ = next;
    addPicture(picture);
    // With the close button hidden and the back key ignored, sliding the knob is the way out of
    // this packet.
    if (engine::Menu* close = getCloseBtn()) {
        close->setVisible(false);
    }
    createGeneralUI();
    return true;
}

// No picture and no follow-up here: next_ stays PopupId::None, and the close button is left as the
// base set it.
bool PacketPopupBase::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    createGeneralUI();
    setKeypadEnabled(false);
    return true;
}

void PacketPopupBase::addPicture(const std::string& name)
{
    PixelatedSprite* picture = PixelatedSprite::createWithSpriteFrameName(name);
    Utilities::setScaleAboveScreenHeight(picture, kTallScreen, 0.5f);
    picture->setPosition(getCenter());
    addChild(picture, -1);
}

// Both sprites sit at -177 + 17 = -160 from the centre; the knob's z of 2 draws it over the hint
// at 1.
void PacketPopupBase::createGeneralUI()
{
    const engine::Point c = getCenter();
    hint_ = PixelatedSprite::createWithSpriteFrameName("NewJobSlidetoReveal.png");
    Utilities::setScaleAboveScreenHeight(hint_, kTallScreen, 0.5f);
    hint_->setPosition(c + engine::Point(0, -trackOffset_ + kKnobRise));
    addChild(hint_, 1);
    slider_ = PixelatedSprite::createWithSpriteFrameName("NewJobSlider.png");
    Utilities::setScaleAboveScreenHeight(slider_, kTallScreen, 0.5f);
    slider_->setPosition(c + engine::Point(kKnobStart, -trackOffset_ + kKnobRise));
    addChild(slider_, 2);
}

void PacketPopupBase::MoveSlider(const engine::Point& touch)
{
    if (!slider_ || opening_) {
        return;
    }
    hint_->setVisible(false);
    const float x = slider_->getPosition().x;
    const float width = engine::Director::getInstance()->getWinSize().width;
    if (x < kEdgeMargin || x > width - kEdgeMargin) {
        return;
    }
    // With the centre at 160 the track runs from 60 to 257, so a knob found at 280 is put back to
    // 257 wherever the finger is.
    const float cx = getCenter().x;
    const float y = slider_->getPosition().y;
    slider_->setPosition({convertToNodeSpace(touch).x, y});
    // The bounds are tested on where the knob was, so a fast drag may pass
    // them for one move.
    if (x < cx + kKnobLeft) {
        slider_->setPosition({cx + kKnobLeft, y});
    } else if (x > cx + kKnobRight) {
        slider_->setPosition({cx + kKnobRight, y});
    }
}

void PacketPopupBase::MoveSliderBack()
{
    if (!slider_ || opening_) {
        return;
    }
    const float cx = getCenter().x;
    const float x = slider_->getPosition().x;
    // With the centre at 160 a release at 240 slides the knob back to 60, one at 251 opens the
    // packet, and one at exactly 250 just shows the hint again.
    if (x < cx + kOpensAt) {
        slider_->runAction(engine::MoveTo::create(kSlideBackSeconds, {cx + kKnobLeft, slider_->getPosition().y}));
        hint_->setVisible(true);
    } else if (x > cx + kOpensAt) {
        // Opened once: a second release before the reveal opens nothing more.
        opening_ = true;
        engine::AudioEngine::getInstance().playEffect("splice_02.mp3");
        scheduleOnce(
            [this](float) {
                // The switch may drop the last reference to this popup, so an extra one keeps it
                // alive until ShowRemainingPopUp has returned.
                retain();
                ShowRemainingPopUp();
                release();
            },
            "showRemaining", kOpenDelay);
    } else {
        hint_->setVisible(true);
    }
}

void PacketPopupBase::ShowRemainingPopUp()
{
    CityScreen* city = getCityScreen();
    if (!city) {
        return;
    }
    const PopupId next = next_;
    city->switchPopupLayers(next, nullptr);
    // The waiting reward is read here but not cleared; RevealRules::closeCard does that when the
    // card closes. The banner hangs on the city's layer, so it does not depend on this packet.
    if (next == PopupId::AnimalCard && RevealRules::secretRewardWaiting()) {
        if (DropdownUI* banner = DropdownUI::createDropdownWithText(_("SECRET REWARD: ASTROGLASS BUILDING"),
                                                                    DropdownUI::kJobFoundType, 3, true, nullptr)) {
            city->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kNoticeTag);
        }
    }
}
