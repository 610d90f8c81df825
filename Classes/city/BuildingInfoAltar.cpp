// The building popup's altar page: the clone at the altar in the subject
// box, its next level and price, and MUTATE, which asks on the city and
// mutates the clone for Muzenium once answered. The page asks the rules
// (AltarRules) and shows what they decided.

#include "city/BuildingInfo.h"

#include "city/AltarRules.h"
#include "city/PageLabels.h"
#include "clones/Human.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "progression/RecordContainers.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/CityScreen.h"
#include "ui/DropdownUI.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PopupId.h"

#include <algorithm>
#include <string>

namespace {

using AltarRules::Mutation;
using pagelabels::boxLabel;
using pagelabels::plainLabel;

constexpr int kLabelSize = 14;
constexpr int kTextSize = 12;
constexpr int kPageZ = 2;
constexpr int kIconZ = 3;
constexpr int kQuestionBackground = 0;
constexpr float kResultScale = 3.3f;
// A ceiling, not a fixed size: fitCloneInBox lowers it when a piece would be larger than kBoxRoom.
constexpr float kCloneScale = 3.0f;
const engine::Point kBoxMiddle{35, 35};
// The balance line stands between the worker rows and the boxes, the next
// level over MUTATE and its price under it, so that no text crosses another
// or a box.
const engine::Point kBalanceAt{10, -2};
const engine::Point kIconAt{-90, -2};
const engine::Point kLevelAt{0, -20};
const engine::Point kPriceAt{0, -92};
// The tallest a picture may stand in a 70-point box, with its frame showing.
constexpr float kBoxRoom = 62.0f;

SharedData* game()
{
    return SharedData::getInstance();
}

std::string balanceText()
{
    engine::String* balance = SharedData::FormatCost(game()->getMuzenium());
    // A balance that cannot be formatted is shown as 0.
    return Utilities::fillFormat(_("MUZENIUM BALANCE: %sMu"), {balance ? balance->getStdString() : "0"});
}

// The next level and its price under the subject box.
struct NextLevel {
    std::string level;
    std::string price;
};

// Levels 1 and 2 name the level that follows and its price; MAX_LEVEL shows MAX without a price,
// and any other level gives two empty strings. Raising MAX_LEVEL therefore needs a case for each
// level below it, or those clones would show blank labels.
NextLevel nextLevelOf(int level)
{
    const std::string price =
        Utilities::fillFormat(_("Cost: %iMu"), {std::to_string(AltarRules::mutationPrice(level))});
    switch (level) {
    case 1:
        return {_("Level 2"), price};
    case 2:
        return {_("Level 3"), price};
    case AltarRules::MAX_LEVEL:
        return {_("MAX"), ""};
    default:
        return {"", ""};
    }
}

engine::MenuItemSprite* frameButton(const char* normal, const char* pressed, const engine::MenuCallback& action)
{
    return engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName(normal),
                                          PixelatedSprite::createWithSpriteFrameName(pressed), action);
}

// The altar shows the plain body of the clone's sex, neutral for a woman
// of a job the table marks so.
const char* plainBodyOf(const Human* clone)
{
    // Settles the matter for men, so the jobs table is read only for women.
    if (clone->getMale()) {
        return "Male1.png";
    }
    // Jobs are keyed by the profession number written as text, so profession 12 is looked up as
    // "12". Without a table, or without a dictionary under that key, the entry is null.
    engine::Dictionary* jobs = game()->getJobsDictionary();
    auto* entry = jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(clone->getProfession())))
                       : nullptr;
    return records::tableInt(entry, "Neutral Female?") == 1 ? "Neutral1.png" : "Female1.png";
}

// `scale`, or smaller when a picture of that size would stand out of its box.
float scaleInBox(const engine::Size& size, float scale)
{
    // The longer side decides. At scale 3, a picture of 16 by 20 reaches 60 and keeps its scale,
    // while one of 16 by 31 would reach 93 and gets 62 / 31 = 2. A picture of no size keeps the
    // scale given, so there is no division by zero.
    const float largest = std::max(size.width, size.height);
    return largest * scale > kBoxRoom ? kBoxRoom / largest : scale;
}

void fitInBox(engine::Sprite* sprite, float scale)
{
    // The content size does not include the scale already set, so fitting a sprite twice gives the
    // same result.
    sprite->setScale(scaleInBox(sprite->getContentSize(), scale));
}

// The clone's pieces drawn in the box, all at the scale the tallest fits.
void fitCloneInBox(engine::Node* box, int tag, float scale)
{
    // Takes two passes, because the scale is known only once all pieces are measured. With pieces
    // 20 and 31 tall at scale 3, the second needs 2, so both are drawn at 2 and still line up.
    float fitted = scale;
    for (engine::Node* child : box->getChildren()) {
        if (child->getTag() == tag) {
            fitted = std::min(fitted, scaleInBox(child->getContentSize(), scale));
        }
    }
    for (engine::Node* child : box->getChildren()) {
        if (child->getTag() == tag) {
            // A negative x scale is what mirrors a piece. setScale overwrites both axes, so the
            // sign is read first and put back on x alone.
            const bool mirrored = child->getScaleX() < 0;
            child->setScale(fitted);
            if (mirrored) {
                child->setScaleX(-fitted);
            }
        }
    }
}

// Loops because several children may share a tag and each call removes one. A null parent ends it
// at once.
void removeTagged(engine::Node* parent, int tag)
{
    while (parent && parent->getChildByTag(tag)) {
        parent->removeChildByTag(tag, true);
    }
}

} // namespace

// The result tells the caller whether this type has an altar page; for other types nothing is
// built.
bool BuildingInfo::addAltarPage(int type)
{
    if (type != AltarRules::ALTAR_TYPE) {
        return false;
    }
    createAltarUI();
    return true;
}

int BuildingInfo::returnHumanLeveUpgradeCost(int level)
{
    return AltarRules::mutationPrice(level);
}

engine::String* BuildingInfo::createNewRandomFormula()
{
    return AltarRules::createNewRandomFormula(*game());
}

// Builds the parts that stay the same whoever is at the altar, and leaves the clone, level and
// price to refreshAltar. With an empty altar only the frames and the fixed text show.
// firstPageNode must exist already, as it is used untested.
void BuildingInfo::createAltarUI()
{
    const engine::Point c = getCenter();
    // Beside the balance line, clear of the worker rows.
    PixelatedSprite* icon = PixelatedSprite::createWithSpriteFrameName("Muzenium.png");
    icon->setPosition(c + kIconAt);
    addChild(icon, kIconZ);
    firstPageNode->addChild(plainLabel(balanceText(), kTextSize, c + kBalanceAt), kPageZ, ALTAR_BALANCE_TAG);

    auto* subject = frameButton("BusinessCharacterbox.png", "BusinessCharacterbox.png",
                                engine::menuCallback(this, &BuildingInfo::clickHumanInAltar));
    // altarSubjectBox finds the box again by this tag when the page is refreshed after a mutation.
    subject->setTag(ALTAR_SUBJECT_TAG);
    subject->setPosition(c + engine::Point(-75, -40));
    // The empty callback makes this box a picture only: it sits in the menu for its layout and
    // does nothing when pressed.
    auto* result =
        frameButton("BusinessCharacterbox.png", "BusinessCharacterbox.png", engine::MenuCallback());
    result->setPosition(c + engine::Point(75, -40));
    PixelatedSprite* mutant = PixelatedSprite::createWithSpriteFrameName("1004.png");
    mutant->setPosition(kBoxMiddle);
    fitInBox(mutant, kResultScale);
    result->addChild(mutant, 2);
    auto* mutate = frameButton("Splice_normal.png", "Splice_pressed.png",
                               engine::menuCallback(this, &BuildingInfo::increaseHumanLevel));
    mutate->setPosition(c + engine::Point(0, -45));
    PixelatedSprite* badge = PixelatedSprite::createWithSpriteFrameName("Splice_AnimalCombo.png");
    badge->setPosition(engine::Point(28, 27));
    mutate->addChild(badge, 1);

    engine::Menu* menu = engine::Menu::create();
    menu->addChild(subject);
    menu->addChild(result);
    menu->addChild(mutate);
    // Shifts everything in the menu: MUTATE, set 45 below the centre, stands 55 below it. The
    // labels are added to the page directly and do not move with it, so changing this offset
    // changes the gaps between them.
    menu->setPosition(engine::Point(0, -10));
    firstPageNode->addChild(menu, kPageZ, ACTION_MENU_TAG);
    firstPageNode->addChild(
        boxLabel(_("\nSEND A PERSON TO THE ALTAR.\nMUTATE AND INCREASE THEIR PRODUCTITY. FOREVER."), kTextSize,
                 engine::Size(240, 290), c + engine::Point(0, -230)),
        kPageZ);
    refreshAltar(subject);
}

// Goes from the page to its menu and then to the box, by tag. Any missing step gives null, which
// refreshAltar accepts.
engine::Node* BuildingInfo::altarSubjectBox() const
{
    engine::Node* menu = firstPageNode ? firstPageNode->getChildByTag(ACTION_MENU_TAG) : nullptr;
    return menu ? menu->getChildByTag(ALTAR_SUBJECT_TAG) : nullptr;
}

void BuildingInfo::refreshAltar(engine::Node* subjectBox)
{
    const Human* clone = game()->getHumanInAltar();
    if (!clone || !subjectBox) {
        return;
    }
    // The clone's pieces in the box and the two labels on the page carry the same tag under
    // different parents, so both are cleared. Without this, each refresh would stack new pictures
    // and text on the old.
    removeTagged(subjectBox, ALTAR_CLONE_TAG);
    removeTagged(firstPageNode, ALTAR_CLONE_TAG);
    addClonePicture(subjectBox, clone,
                    {kCloneScale, kBoxMiddle, kBoxMiddle, kBoxMiddle, 2, 4, ALTAR_CLONE_TAG, plainBodyOf(clone)});
    // Must follow addClonePicture, since it measures the tagged pieces that call has just put in
    // the box.
    fitCloneInBox(subjectBox, ALTAR_CLONE_TAG, kCloneScale);
    const engine::Point c = getCenter();
    const NextLevel next = nextLevelOf(clone->getLevel());
    firstPageNode->addChild(plainLabel(next.level, kLabelSize, c + kLevelAt), kPageZ, ALTAR_CLONE_TAG);
    firstPageNode->addChild(plainLabel(next.price, kLabelSize, c + kPriceAt), kPageZ, ALTAR_CLONE_TAG);
}

// An occupied altar opens the altar popup for its clone; an empty one gets a notice. The notice
// has no delegate, as it asks nothing, and the menu stays enabled.
void BuildingInfo::clickHumanInAltar(engine::Ref*)
{
    CityScreen* city = getCityScreen();
    if (!city) {
        return;
    }
    if (Human* clone = game()->getHumanInAltar()) {
        city->switchPopupLayers(PopupId::AltarPopup, clone);
        return;
    }
    if (DropdownUI* banner = DropdownUI::createDropdownWithText(_("SEND SOMEONE TO THIS SLOT"),
                                                               DropdownUI::kLongNoticeType, 1, true, nullptr)) {
        city->cityLayer()->addChild(banner, CityScreen::kBannerZ, CityScreen::kNoticeTag);
    }
}

// Serves both the check before the question and the one after Yes, so the player gets the same
// words either way. The texts are left untranslated because showAlert translates them.
void BuildingInfo::showMutationRefusal(Mutation refusal)
{
    switch (refusal) {
    case Mutation::NoSubject:
        showAlert("MUTATION REQUIRES A SUBJECT");
        break;
    case Mutation::MaxLevel:
        showAlert("THIS CLONE IS AT MAX LEVEL!");
        break;
    case Mutation::NotEnoughMuzenium:
        if (CityScreen* city = getCityScreen()) {
            city->notEnoughAlert(CityScreen::kNotEnoughMuzenium);
        }
        break;
    // Not a refusal; listed so that the switch covers this value as well, and shows nothing.
    case Mutation::Mutated:
        break;
    }
}

// First half of a mutation: it checks, remembers the clone and asks. The price is paid only
// through confirmIncreaseHumanLevel.
void BuildingInfo::increaseHumanLevel(engine::Ref*)
{
    // From mayMutate, the value Mutated means that a mutation could go ahead, not that one has
    // happened.
    const Mutation may = AltarRules::mayMutate(*game());
    if (may != Mutation::Mutated) {
        showMutationRefusal(may);
        return;
    }
    // Used without a null test, relying on mayMutate to have refused an empty altar.
    Human* clone = game()->getHumanInAltar();
    const std::string text =
        Utilities::fillFormat(_("SPEND %iMu TO MUTATE?"), {std::to_string(AltarRules::mutationPrice(clone->getLevel()))});
    // Set before the question, so that Yes concerns the clone whose price was quoted and not
    // whoever stands at the altar by then.
    altarSubject = clone;
    askOnCity(text, kQuestionBackground, &BuildingInfo::confirmIncreaseHumanLevel, CityScreen::kBannerZ);
}

void BuildingInfo::confirmIncreaseHumanLevel()
{
    // Checked again: the clone may have left the altar or the balance
    // changed while the question was up.
    const Mutation outcome = AltarRules::mutate(*game(), altarSubject);
    // Let go whatever the outcome, so the popup does not hold on to the clone after the answer.
    altarSubject.reset();
    if (outcome == Mutation::Mutated) {
        showAlert("MUTATION SUCCESSFUL!");
    } else {
        showMutationRefusal(outcome);
    }
    // The balance label keeps its node and only changes its text; refreshAltar does not touch it,
    // because it has a tag of its own.
    if (auto* balance = dynamic_cast<engine::LabelTTF*>(firstPageNode->getChildByTag(ALTAR_BALANCE_TAG))) {
        balance->setString(balanceText());
    }
    // Run after the mutation, so the level and price drawn are the new ones.
    refreshAltar(altarSubjectBox());
    // Reached after success and refusal alike, to undo the DisableMenu in askOnCity.
    EnableMenu();
}
