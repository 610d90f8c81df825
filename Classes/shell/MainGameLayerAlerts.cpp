/*
 * Shows dropdown banners over the main game screen and acts on the answers given to them. Shared
 * tags are how a later call finds an open banner, so a new one can take its place. A zenium
 * question leads on Yes to the payment, which either makes the open popup speed up its work or
 * raises a shortage banner. The shortage code travels with that banner as its type, tag and Yes
 * payload, and decides whether the shop, the land popup or an explanation panel opens. Save
 * results end here too, as a notice shown once per run of failures.
 */
#include "shell/MainGameLayer.h"

#include "city/BuildingConstructingInfo.h"
#include "city/BuildingInfo.h"
#include "clones/GalleryMenu.h"
#include "clones/HumanSplicing.h"
#include "shell/GameLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupUIBase.h"
#include "engine/services/NotificationCenter.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>
#include <vector>

namespace {

// The first-run tutorial steps at which the hand points at the Yes of a
// speed-up question.
bool tutorialPointsAtYes(int step) { return step == 5 || step == 9 || step == 13 || step == 16; }

// An object that is not an Integer reads as 0, so callers get a number without checking the type
// of an action's payload themselves.
int intOf(engine::Ref* object)
{
    auto* integer = engine::dynamicCast<engine::Integer>(object);
    return integer ? integer->getValue() : 0;
}

} // namespace

// With replace set, the old banner is closed before the new one is created, so a failed creation
// returns null with the old one already on its way out. Without it, several banners can carry the
// same tag at once.
DropdownUI* MainGameLayer::addBanner(const std::string& text, int type, int kind, bool autoDismiss,
                                     DropdownUIDelegate* delegate, int z, int tag, bool replace)
{
    if (replace) {
        closeBannerWithTag(tag);
    }
    DropdownUI* banner = DropdownUI::createDropdownWithText(text, type, kind, autoDismiss, delegate);
    if (banner) {
        addChild(banner, z, tag);
    }
    return banner;
}

void MainGameLayer::closeBannerWithTag(int tag)
{
    // A closing banner slides out before it goes: take its tag at once so
    // that the new one is the only one found under it.
    if (auto* old = engine::dynamicCast<DropdownUI>(getChildByTag(tag))) {
        old->setTag(engine::kInvalidTag);
        old->closeSelf();
    }
}

void MainGameLayer::addGeneralAlertWithMessage(engine::Ref* payload)
{
    // The payload is expected to be a Dictionary with a String under "message"; if either has
    // another type, the banner still appears, with empty text.
    auto* dictionary = engine::dynamicCast<engine::Dictionary>(payload);
    auto* message = dictionary ? engine::dynamicCast<engine::String>(dictionary->objectForKey("message")) : nullptr;
    addBanner(message ? message->getStdString() : std::string(), DropdownUI::kNoticeType, 1, true, nullptr,
              kGeneralAlertZ, kNoticeTag, true);
}

void MainGameLayer::dropDownNotificationWithText(const std::string& text)
{
    // Passing false for replace leaves an earlier notice in place, unlike the other two notices
    // that use kNoticeTag.
    addBanner(text, DropdownUI::kLongNoticeType, 1, true, nullptr, kBannerZ, kNoticeTag, false);
}

void MainGameLayer::addZeniumGainMessage(int amount)
{
    char text[160];
    // The translated text serves as the format, so each translation must keep exactly one %d for
    // the int. Output is cut to 159 characters plus the terminator.
    std::snprintf(text, sizeof text, _("YOU HAVE FOUND %d ZENIUM IN THE MINE").c_str(), amount);
    addBanner(text, DropdownUI::kCyanNoticeType, 3, true, nullptr, kBannerZ, kNoticeTag, true);
}

void MainGameLayer::disableWorldHand()
{
    if (gameLayer_) {
        gameLayer_->disableHand();
    }
}

void MainGameLayer::addZeniumMessage(int kind, int amount)
{
    using namespace engine;
    SharedData* game = SharedData::getInstance();
    // During the tutorial the popup's own pointing hand and the actions that drive it must go
    // first, since the question may bring a hand of its own.
    if (popupLayer_ && game->getTutorialBOOL()) {
        stopActionByTag(kTutorialActionTag);
        popupLayer_->stopActionByTag(kTutorialActionTag);
        popupLayer_->removeChildByTag(kTutorialHandTag);
    }
    engine::String* text = Utilities::getZeniumText(kind, amount);
    DropdownUI* banner = DropdownUI::createDropdownWithText(text ? text->getStdString() : std::string(),
                                                            DropdownUI::kQuestionType, 0, false, nullptr);
    if (!banner) {
        return;
    }
    // No spends nothing and only gives the popup underneath its menu back.
    banner->updateNoSelector(CallFuncO::create([this](Node*, Ref*) { enableOtherUIMenu(); }, nullptr));
    // The price is boxed in an Integer so that it reaches deductZenium() as the action's object
    // when Yes is pressed.
    banner->updateYesSelector(
        CallFuncO::create([this](Node*, Ref* object) { deductZenium(object); }, Integer::create(amount)));
    addChild(banner, kBannerZ, kQuestionTag);
    // At step 9 the hand is added, for example, while at step 10 the question appears without it.
    if (tutorialPointsAtYes(game->getTutorialCount())) {
        PixelatedSprite* hand = PixelatedSprite::createWithSpriteFrameName("Cursor.png");
        hand->setPosition(handPoint_);
        // The two moves cancel out, 10 down and 10 up in 0.6 seconds, so the endless loop never
        // drifts from handPoint_.
        hand->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.3f, Point(0, -10)), MoveBy::create(0.3f, Point(0, 10)))));
        // As a child of the banner, the hand is placed in the banner's coordinates and leaves the
        // screen with it.
        banner->addChild(hand, DropdownUI::kButtonZ, kTutorialHandTag);
    }
}

void MainGameLayer::enableOtherUIMenu()
{
    if (auto* popup = engine::dynamicCast<PopupUIBase>(popupLayer_)) {
        popup->EnableMenu();
    }
}

void MainGameLayer::deductZenium(engine::Ref* amount)
{
    using namespace engine;
    // spendBux() decides the whole outcome: when it reports success the popup delivers and the
    // method ends, otherwise nothing is delivered and the shortage banner follows.
    if (SharedData::getInstance()->spendBux(intOf(amount))) {
        // The popup that asked for the payment delivers what it bought.
        if (auto* construction = dynamicCast<BuildingConstructingInfo>(popupLayer_)) {
            construction->SpeedUpNow();
        }
        if (auto* building = dynamicCast<BuildingInfo>(popupLayer_)) {
            building->SpeedUpNow();
        }
        if (auto* splicing = dynamicCast<HumanSplicing>(popupLayer_)) {
            splicing->SpeedUpNow();
        }
        return;
    }
    engine::String* text = Utilities::getErrorText(kNotEnoughZenium);
    if (DropdownUI* banner = DropdownUI::createDropdownWithText(text ? text->getStdString() : std::string(),
                                                                kNotEnoughZenium, 1, true, this)) {
        banner->updateYesSelector(CallFuncO::create([this](Node*, Ref* code) { notEnoughGetMore(code); },
                                                    Integer::create(kNotEnoughZenium)));
        addChild(banner, kBannerZ, kNotEnoughZenium);
    }
    // The popups are gathered before any is enabled, so that a change to the child list during
    // EnableMenu() cannot disturb the walk over it.
    std::vector<PopupUIBase*> popups;
    for (Node* child : getChildren()) {
        if (auto* popup = dynamicCast<PopupUIBase>(child)) {
            popups.push_back(popup);
        }
    }
    for (PopupUIBase* popup : popups) {
        popup->EnableMenu();
    }
}

void MainGameLayer::notEnoughAlert(int code)
{
    using namespace engine;
    if (code == kNotEnoughLand) {
        NotificationCenter::getInstance().postNotification("notEnoughTerrainAnimation");
    }
    // Each shortage code is its own tag, so a repeated land alert replaces the earlier land alert
    // but leaves one about coins open.
    closeBannerWithTag(code);
    engine::String* text = Utilities::getErrorText(code);
    DropdownUI* banner =
        DropdownUI::createDropdownWithText(text ? text->getStdString() : std::string(), code, 1, true, nullptr);
    if (!banner) {
        return;
    }
    banner->updateYesSelector(
        CallFuncO::create([this](Node*, Ref* object) { notEnoughGetMore(object); }, Integer::create(code)));
    banner->updateNoSelector(CallFuncO::create([this](Node*, Ref*) { notEnoughFree(); }, nullptr));
    addChild(banner, kBannerZ, code);
}

void MainGameLayer::notEnoughGetMore(engine::Ref* codeObject)
{
    SharedData* game = SharedData::getInstance();
    const int page = game->getCurrentUIPage();
    // On these two pages, or with at least one free building scheduled, the request is dropped so
    // that no popup switch interrupts them.
    if (page == toInt(UIPage::PacketReveal) || page == toInt(UIPage::Rewards) || game->getScheduledFreeBuilding() >= 1) {
        return;
    }
    switch (intOf(codeObject)) {
    case kNotEnoughCoins:
    case kNotEnoughZenium:
        switchPopupLayers(PopupId::ShopMenu, nullptr);
        break;
    case kNotEnoughLand:
        switchPopupLayers(PopupId::ExpandTerrainInfo, nullptr);
        break;
    // Muzenium leads to no shop: the current popup stays open and gets the explanation panel.
    case kNotEnoughMuzenium:
        showExplaination(kNotEnoughMuzenium);
        break;
    default:
        break;
    }
}

void MainGameLayer::notEnoughFree() {}

void MainGameLayer::showExplaination(int code)
{
    using namespace engine;
    // The panel sits in the open popup; without one there is nowhere to
    // explain and nothing to close it into.
    if (!popupLayer_) {
        return;
    }
    // The popup's menu stays off while the panel is up; closeExplaination() tests the same two
    // types to turn it on again.
    if (auto* popup = dynamicCast<PopupUIBase>(popupLayer_)) {
        popup->DisableMenu();
    } else if (auto* gallery = dynamicCast<GalleryMenu>(popupLayer_)) {
        gallery->DisableMenu();
    }
    // Any other code gives a panel with empty text.
    const std::string text =
        code == kNotEnoughMuzenium
            ? _("MUZENIUM IS A UNIQUE RESOURCE CREATED BY MUTATING THE ORGANIC NATURE OF ZENIUM. IT IS EXTREMELY "
                "VALUABLE AND CAN ONLY BE HARVESTED (EASILY) FROM VISITING OTHER MAYOR'S TOWNS, OR BY COMPLETING "
                "EXTREMELY DIFFICULT MISSIONS.")
            : std::string();
    Node* panel = Node::create();
    PixelatedSprite* background = PixelatedSprite::createWithSpriteFrameName("BusinessBg.png");
    background->setColor(Color3B(0, 0, 255));
    // The turn applies to the background alone, because the label and the close button are its
    // siblings under the panel.
    background->setRotation(90);
    background->setPosition(0, 0);
    panel->addChild(background, 1);
    PixelatedLabel* label =
        PixelatedLabel::create(text, constants::STD_FONT(), 15, Size(270, 200), TextHAlignment::Center);
    label->setPosition(0, -20);
    panel->addChild(label, 1);
    MenuItemImage* close = MenuItemImage::create("CloseButton.png", "CloseButton_Pressed.png",
                                                 [this](Ref*) { closeExplaination(); });
    close->setPosition(130, 90);
    Menu* menu = Menu::createWithItem(close);
    menu->setPosition(0, 0);
    panel->addChild(menu, 1);
    panel->setPosition(screenCentre_);
    // The scale also shrinks the children's offsets: the close button at (130, 90) ends up 110.5
    // across and 76.5 up from the panel's position.
    panel->setScale(0.85f);
    // Removing an earlier panel first keeps a single one under the tag, which is what
    // closeExplaination() relies on.
    popupLayer_->removeChildByTag(kExplanationTag);
    popupLayer_->addChild(panel, kExplanationZ, kExplanationTag);
}

void MainGameLayer::closeExplaination()
{
    if (!popupLayer_) {
        return;
    }
    popupLayer_->removeChildByTag(kExplanationTag);
    if (auto* popup = engine::dynamicCast<PopupUIBase>(popupLayer_)) {
        popup->EnableMenu();
    } else if (auto* gallery = engine::dynamicCast<GalleryMenu>(popupLayer_)) {
        gallery->EnableMenu();
    }
}

void MainGameLayer::dropdownYes()
{
    // Outside placement nothing happens here; the shortage banner from deductZenium(), which also
    // has this layer as delegate, carries its own Yes action.
    if (isPlacementBannerAnswering()) {
        buildConfirmation();
    }
}

void MainGameLayer::dropdownNo()
{
    // A refused placement is left entirely to buildCancel(); any other No clears the popup flag
    // and restores touch here.
    if (isPlacementBannerAnswering()) {
        buildCancel();
        return;
    }
    gameUIPopUp_ = false;
    enableTouch();
}

void MainGameLayer::endGameTappedOk()
{
    // The hand and the narrator's mouth stay at 149 jobs and are removed from 150 on.
    if (SharedData::getInstance()->getJobsFound() > 149) {
        removeChildByTag(kTutorialHandTag);
        removeChildByTag(kNarratorMouthTag);
    }
    gameUIPopUp_ = false;
    enableTouch();
}

void MainGameLayer::addErrorMessage(int) {}

// The flag limits the notice to the first failure after a success: for the results failed, failed,
// written, failed, the player sees it at the first and the fourth.
void MainGameLayer::noteSaveResult(bool written)
{
    if (written) {
        saveFailureShown_ = false;
        return;
    }
    if (saveFailureShown_) {
        return;
    }
    saveFailureShown_ = true;
    dropDownNotificationWithText(_("YOUR GAME COULD NOT BE SAVED. IT WILL BE TRIED AGAIN SOON."));
}

bool MainGameLayer::saveCity()
{
    const bool written = Utilities::saveGame();
    noteSaveResult(written);
    return written;
}

// The returned value comes from starting the background save; whether the data was written arrives
// later through the callback, whereas saveCity() returns the write result directly.
bool MainGameLayer::autosaveCity()
{
    // The weak pointer does not keep alive_ in existence, so it expires once the layer has
    // released it, and the callback then returns without touching this.
    std::weak_ptr<bool> screen = alive_;
    return Utilities::saveGameInBackground([this, screen](bool written) {
        if (!screen.expired()) {
            noteSaveResult(written);
        }
    });
}
