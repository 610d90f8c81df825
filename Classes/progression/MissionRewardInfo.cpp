/*
 * Pays out a finished mission's reward, shows it on a card and, when the reward is a structure,
 * hands over to its placement. Payment happens once, while the popup is being initialised; the
 * result stays in payment_, which decides the card's texts and whether a structure or a currency
 * picture is drawn. pendingPlacement_ carries the need for a placement on to closeSelf, which
 * either starts it or closes in the ordinary way. Registration in the popup switch lets the popup
 * be built by its id, with the reward travelling as the opening's object.
 */
#include "progression/MissionRewardInfo.h"

#include "engine/actions/Actions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/AudioEngine.h"
#include "progression/MissionSystem.h"
#include "progression/PrizePlacement.h"
#include "progression/RecordContainers.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/PopupSwitchTable.h"

namespace {

using MissionRewardRules::Kind;
using placed::label;
using placed::picture;

// Applies to currency pictures only; structure pictures keep the scale that picture() gives them.
constexpr float kRewardScale = 10;
constexpr int kBannerBackground = 3;
// Out of 255, so the line under the prize shows at about a fifth of full strength.
constexpr unsigned char kLineOpacity = 50;
// The lowest the title's box reaches above the centre.
constexpr float kPictureTop = 80;

} // namespace

MissionRewardInfo* MissionRewardInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate,
                                                  engine::Ref* reward)
{
    return createInitialised<MissionRewardInfo>(type, showBack, delegate, reward);
}

// The base is initialised first, so a failure there returns before anything has been paid.
bool MissionRewardInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Ref* reward)
{
    if (!PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    // Negative means nothing to place; closeSelf tests for zero or more.
    pendingPlacement_ = -1;
    SharedData* game = SharedData::getInstance();
    // A reward that is not a String goes to pay() as empty text.
    const auto* text = engine::dynamicCast<engine::String>(reward);
    // Without a mission system nothing is paid here, yet the card is still built from payment_ as
    // it stands.
    if (MissionSystem* missions = game->getMissionSys()) {
        payment_ = MissionRewardRules::pay(*game, *missions, text ? text->getStdString() : std::string());
    }
    // Must follow pay(), because the look is derived from the reward actually paid.
    const MissionRewardRules::Look look = MissionRewardRules::lookOf(payment_.reward, payment_.coinMillions);
    if (payment_.pending) {
        pendingPlacement_ = 1;
    }

    const engine::Point c = getCenter();
    const engine::Color3B tint{look.tint[0], look.tint[1], look.tint[2]};
    placed::addCardFrame(this, c, tint);
    addChild(placed::boxed(_("MISSION\nACCOMPLISHED"), 24, engine::Size(270, 50), c + engine::Point(0, 106)), 2);
    addChild(label(_("CONGRATULATIONS!"), 16, c - engine::Point(0, 125)));

    if (MissionRewardRules::isStructure(payment_.reward.kind)) {
        createStructureUI();
    } else {
        createCurrencyUI(look);
    }
    // Added after the prize but at z 0, so it stays behind the prize at 3 and the title at 2.
    addChild(picture("NewJobGlow.png", c + engine::Point(0, 10)), 0);

    bannerText_ = look.banner;
    if (!bannerText_.empty()) {
        if (DropdownUI* banner = DropdownUI::createDropdownWithText(bannerText_, DropdownUI::kJobFoundType,
                                                                    kBannerBackground, true, nullptr)) {
            // On the city layer the banner is not a child of this popup, so removing the popup
            // does not take it away; without a city the popup takes it over through adoptBanner.
            if (CityScreen* city = getCityScreen()) {
                city->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kNoticeTag);
            } else {
                adoptBanner(banner);
            }
        }
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(0.01f), engine::CallFunc::create([] {
        engine::AudioEngine::getInstance().playEffect("discovery_04.mp3");
    })));
    return true;
}

// Picture, label and line are each optional: an empty string in the look leaves that part out.
void MissionRewardInfo::createCurrencyUI(const MissionRewardRules::Look& look)
{
    const engine::Point c = getCenter();
    if (!look.picture.empty()) {
        PixelatedSprite* prize = picture(look.picture, c);
        prize->setScale(kRewardScale);
        addChild(prize, 3);
    }
    if (!look.label.empty()) {
        addChild(label(look.label, 24, c - engine::Point(0, 110)), 3);
    }
    if (!look.line.empty()) {
        PixelatedLabel* line = placed::boxed(look.line, 12, engine::Size(200, 50), c + engine::Point(2, -179));
        line->setOpacity(kLineOpacity);
        addChild(line, 3);
    }
}

void MissionRewardInfo::createStructureUI()
{
    const MissionRewardRules::Reward& reward = payment_.reward;
    const std::string name =
        records::tableText(MissionRewardRules::structureRecord(*SharedData::getInstance(), reward), "Name");
    // Without a name there is no picture file to load. The card stays up, and a pending placement
    // still goes ahead on closing.
    if (name.empty()) {
        return;
    }
    const engine::Point offset = reward.kind == Kind::Residence ? prizeplacement::residencePictureOffset(reward.number)
                                                                : engine::Point(0, 50);
    PixelatedSprite* item = picture(name + ".png", getCenter() + offset);
    // A tall item is lowered to stay under the title.
    const float top = offset.y + item->getContentSize().height * item->getScaleY() / 2;
    // With an offset of 50 and a scaled height of 100, top is 50 + 50 = 100, so the item moves
    // down 20 and its upper edge lands on 80. Shorter items keep their offset.
    if (top > kPictureTop) {
        item->setPositionY(item->getPositionY() - (top - kPictureTop));
    }
    addChild(item, 3);
}

void MissionRewardInfo::closeSelf()
{
    // The first tap closes; a second inside the closing animation would
    // start the placement twice.
    if (closing_) {
        return;
    }
    closing_ = true;
    setUIEnabled(false);
    CityScreen* city = getCityScreen();
    // Closing can drop the last outside reference to this popup, so it holds itself until the end
    // of the method.
    retain();
    MissionSystem* missions = SharedData::getInstance()->getMissionSys();
    // The order of the tests matters: giveStructure does the work as well as reporting success, so
    // it must run only when a placement is pending and the mission system exists.
    if (pendingPlacement_ >= 0 && missions && missions->giveStructure(city)) {
        // The placement's page stays.
        closeSelfWithoutResetUIPage();
    } else {
        // Nothing to place now (a structure without a cell to preview on
        // waits for the next start): an ordinary close.
        closeSelfAndShowNextEvent();
    }
    // Keep this last, since the object may be destroyed here and no member may be touched
    // afterwards.
    release();
}

void MissionRewardInfo::registerInSwitch()
{
    // Built for the city screen it opens over: its banner and the
    // structure's placement go on the city.
    PopupSwitchTable::setMaker(PopupId::MissionRewardInfo,
                               PopupSwitchTable::Maker([](const PopupSwitchTable::Row& row,
                                                          const PopupOpening& opening) -> engine::Node* {
                                   // The opening's object becomes the reward argument of
                                   // initPopup, which expects a String.
                                   return createInitialisedFor<MissionRewardInfo>(
                                       opening.city, opening.location, row.type, row.showBack, opening.delegate,
                                       opening.object);
                               }));
}
