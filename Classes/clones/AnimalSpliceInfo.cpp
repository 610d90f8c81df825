/*
 * Lets the player pair two animals in the lab and turn them into the target, leaving the decisions
 * to AnimalSpliceRules. A tap on a category row fills the animal list on the same side; a pick
 * arrives in SetSelectedProfession, which calls Splice once both sides are filled. Splice only
 * judges the pair and records the verdict in spliceOK, canSplice and the preview picture.
 * SpliceButton then changes the collection and hands the screen to the packet. Both sides share
 * leftBox and rightBox, which must hold the picks before the pair is judged.
 */
#include "clones/AnimalSpliceInfo.h"

#include "city/NoSwallowMenu.h"
#include "clones/AnimalSpliceRules.h"
#include "clones/GalleryMenu.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/PointArrayAdd.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>

namespace {

constexpr float kRowTextSize = 13;
// Longer names are cut to stay inside their row.
constexpr int kRowCharacters = 11;
constexpr float kAnimalScale = 3;
const engine::Point kLabelAt{50, 16};

void play(const char* sound) { engine::AudioEngine::getInstance().playEffect(sound); }

// The capitals are applied after the translation, so the lookup gets the text as it was passed in.
std::string upperTranslated(const std::string& text)
{
    std::string shown = _(text);
    Utilities::toUpper(shown);
    return shown;
}

// The lowest byte becomes the first component: 0x102030 gives 48, 32, 16.
engine::Color3B unpack(int packed)
{
    return {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
            static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
}

} // namespace

AnimalSpliceInfo* AnimalSpliceInfo::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int animal)
{
    return createInitialised<AnimalSpliceInfo>(type, showBack, delegate, animal);
}

AnimalSpliceInfo* AnimalSpliceInfo::openOver(engine::Node* gallery, int animal)
{
    if (!gallery) {
        return nullptr;
    }
    // A node of another kind is accepted too; the lab is then made without a city.
    auto* frame = dynamic_cast<GalleryMenu*>(gallery);
    CityScreen* city = frame ? frame->getCityScreen() : nullptr;
    // The page is remembered before the lab is made, so that a failed creation can put it back.
    const int oldPage = SharedData::getInstance()->getCurrentUIPage();
    AnimalSpliceInfo* lab = createInitialisedFor<AnimalSpliceInfo>(city, engine::Point(), kLabType, false, nullptr, animal);
    if (!lab) {
        SharedData::getInstance()->setCurrentUIPage(oldPage);
        return nullptr;
    }
    // The earlier lab is removed only once the new one exists, so a failure leaves it in place and
    // the tag does not end up on two labs.
    gallery->removeChildByTag(CityScreen::kSpliceScreenTag);
    gallery->addChild(lab, kLabZ, CityScreen::kSpliceScreenTag);
    return lab;
}

AnimalSpliceInfo::~AnimalSpliceInfo() = default;

bool AnimalSpliceInfo::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int animal)
{
    // An id neither catalogue holds has no lab.
    if (!AnimalSpliceRules::entryOf(animal) || !initCustomPopup(type, showBack, delegate)) {
        return false;
    }
    // The formula is read here so that the getters have values before the first pick; Splice reads
    // it again for each pair.
    targetAnimal = animal;
    const AnimalSpliceRules::Formula formula = AnimalSpliceRules::formulaOf(animal);
    parent1Animal = formula.parent1;
    parent2Animal = formula.parent2;
    muzeniumCost = formula.muzenium;

    // The sentence is translated with its %s still in place, and the translated name is filled in
    // afterwards.
    PixelatedLabel* goal =
        PixelatedLabel::create(Utilities::fillFormat(_("SPLICE A %s"), {upperTranslated(AnimalSpliceRules::displayNameOf(animal))}),
                               constants::STD_FONT(), 12, {200, 50}, engine::TextHAlignment::Center,
                               engine::TextVAlignment::Center);
    goal->setPosition(getCenter() + engine::Point(-3, -195));
    addChild(goal, 4);
    animalCategories = AnimalSpliceRules::categories();
    return true;
}

engine::Dictionary* AnimalSpliceInfo::GetAppropriateAnimalDictionary(int animal) const
{
    return AnimalSpliceRules::entryOf(animal);
}

// The ids travel as floats, which hold whole numbers exactly up to 16,777,216, so the casts back
// to int in Splice lose nothing for ids in that range.
engine::Point AnimalSpliceInfo::returnParents(const std::string& parent1, const std::string& parent2) const
{
    return {static_cast<float>(AnimalSpliceRules::idOfName(parent1)), static_cast<float>(AnimalSpliceRules::idOfName(parent2))};
}

// ---- the category columns ----

void AnimalSpliceInfo::addCategoryButtonToMenu(int side)
{
    // Side 0 is the left column, and any other value the right. Both columns share menu1Position,
    // so it is emptied before each layout.
    NoSwallowMenu* column = side == 0 ? leftCategoryMenu : rightCategoryMenu;
    menu1Position->removeAllObjects();
    column->removeAllChildren();
    std::vector<engine::MenuItemSprite*> rows;
    for (std::size_t i = 0; i < animalCategories.size(); ++i) {
        if (engine::MenuItemSprite* row = createCategoryButton(static_cast<int>(i), side)) {
            rows.push_back(row);
        }
    }
    setCategoryCount(layOutRows(column, rows, 0, menu1Position, nullptr));
}

// The side is ignored because both columns get the same rows; ChangeCategory tells them apart by
// the menu the row sits in.
engine::MenuItemSprite* AnimalSpliceInfo::createCategoryButton(int category, int)
{
    if (category < 0 || static_cast<std::size_t>(category) >= animalCategories.size()) {
        return nullptr;
    }
    engine::MenuItemSprite* row =
        rowItem(engine::menuCallback(this, &AnimalSpliceInfo::ChangeCategory), unpack(SharedData::ReturnColorCode2(1)));
    rowLabel(row, upperTranslated(animalCategories[static_cast<std::size_t>(category)]), kLabelAt, kRowTextSize);
    return row;
}

void AnimalSpliceInfo::ChangeCategory(engine::Ref* sender)
{
    auto* category = dynamic_cast<engine::MenuItemSprite*>(sender);
    // The drag test runs only for a real row, and a tap it claims opens no list.
    if (!category || consumeDraggedTap()) {
        return;
    }
    // The tag serves as an index into animalCategories, so the rows must stay in that vector's
    // order; a tag outside the range is ignored.
    const int index = category->getTag();
    if (index < 0 || static_cast<std::size_t>(index) >= animalCategories.size()) {
        return;
    }
    const bool left = category->getParent() == leftCategoryMenu;
    play("tap_03.mp3");
    const engine::Color3B colour = rowColour(category);
    NoSwallowMenu* list = startList(left, colour);

    std::vector<engine::MenuItemSprite*> rows;
    for (int animal : AnimalSpliceRules::animalsOfCategory(animalCategories[static_cast<std::size_t>(index)])) {
        const std::string name = upperTranslated(AnimalSpliceRules::displayNameOf(animal));
        if (engine::MenuItemSprite* row = createAnimalButtonWithMenu(left ? 0 : 1, animal, name, colour)) {
            rows.push_back(row);
        }
    }
    // Sorting has to come before the layout, since the rows are placed in the order they have in
    // this vector.
    sort(rows);
    const int count = layOutRows(list, rows, 1, left ? leftMenu2Position : rightMenu2Position,
                                 left ? &leftMenu2JobNumber : &rightMenu2JobNumber);
    showList(left, count);
}

engine::MenuItemSprite* AnimalSpliceInfo::createAnimalButtonWithMenu(int side, int animal, const std::string& name,
                                                                     const engine::Color3B& colour)
{
    // The click handler fixes the side for good: a row made for one list cannot be moved to the
    // other.
    engine::MenuItemSprite* row = rowItem(
        side == 1 ? engine::menuCallback<SpliceInfo>(this, &SpliceInfo::RightBoxClick)
                  : engine::menuCallback<SpliceInfo>(this, &SpliceInfo::LeftBoxClick),
        colour);
    // The full name is cut here, after translation, so the limit applies to the text the player
    // sees.
    PixelatedLabel* label = rowLabel(row, Utilities::utfTruncate(name, kRowCharacters, ".."), kLabelAt, kRowTextSize);
    // Undoes the content scale: a factor of 2 gives a label scale of 0.5.
    label->setScale(1.0f / engine::Director::getInstance()->getContentScaleFactor());
    label->setColor({255, 255, 255});
    // A list opened again marks the animal already picked on that side, and the new marker
    // replaces the one kept for the earlier rows.
    if (animal == (side == 1 ? rightBox : leftBox)) {
        engine::Sprite* marker = addMarker(row);
        side == 1 ? setRightSelectedSprite(marker) : setLeftSelectedSprite(marker);
    }
    // The row carries the animal's id, since its label may be shortened and cannot identify the
    // animal.
    row->setUserObject(engine::Integer::create(animal));
    return row;
}

// ---- the picks and the splice ----

void AnimalSpliceInfo::SetSelectedProfession(int animal, bool left, const engine::Color3B& colour)
{
    engine::Node* holder = freshPortrait(left, colour);

    char picture[32];
    // Id 12 gives "12A.png". Even the longest int takes 11 characters, so with the suffix and the
    // end mark 17 of the 32 bytes are used.
    std::snprintf(picture, sizeof picture, "%iA.png", animal);
    PixelatedSprite* body = PixelatedSprite::createWithSpriteFrameName(picture);
    body->setScale(kAnimalScale);
    holder->addChild(body, left ? 6 : 3);
    (left ? leftBody : rightBody) = body;

    // Splice reads the two boxes and not the animal passed in here, so the caller has to store the
    // pick before this call. With one side still empty nothing is judged.
    if (getLeftBox() >= 1 && getRightBox() >= 1) {
        Splice();
    }
}

void AnimalSpliceInfo::Splice()
{
    // Cleared first, so that a pair that matched earlier cannot be spliced after one pick has
    // changed.
    spliceOK = -1;
    const engine::Point parents = returnParents(Utilities::getValueSafely(GetAppropriateAnimalDictionary(targetAnimal), "Parent 1"),
                                                Utilities::getValueSafely(GetAppropriateAnimalDictionary(targetAnimal), "Parent 2"));
    parent1Animal = static_cast<int>(parents.x);
    parent2Animal = static_cast<int>(parents.y);
    const bool match = AnimalSpliceRules::matches(targetAnimal, leftBox, rightBox);
    const char* preview = match ? "Splice_AnimalCombo.png" : "Splice_NoCombo.png";
    // When the frame is not loaded, the former picture stays and the verdict below is still worked
    // out.
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(preview); frame && spliceSprite) {
        spliceSprite->setDisplayFrame(frame);
    }
    canSplice = false;
    if (!match) {
        return;
    }
    // Set for any matching pair, even one that cannot be paid for. With too little Muzenium
    // spliceOK holds the target while canSplice is false, which lets the button get as far as
    // giving the reason.
    spliceOK = targetAnimal;
    muzeniumCost = AnimalSpliceRules::formulaOf(targetAnimal).muzenium;
    canSplice = AnimalSpliceRules::check(targetAnimal, leftBox, rightBox).canSplice();
}

std::string AnimalSpliceInfo::shownName(int animal) { return upperTranslated(AnimalSpliceRules::displayNameOf(animal)); }

void AnimalSpliceInfo::postAlert(const std::string& message) const
{
    auto* info = engine::Dictionary::create();
    info->setObject(engine::String::create(message), "message");
    engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", info);
}

void AnimalSpliceInfo::SpliceButton(engine::Ref*)
{
    using Refusal = AnimalSpliceRules::Refusal;
    // A negative spliceOK means the pair does not match, so the tap passes without an alert.
    if (spliceOK < 0 || spliced) {
        return;
    }
    CityScreen* city = getCityScreen();
    // The rules check the pair again at the tap, so the Muzenium and counts of this moment decide,
    // not those at the time of the pick.
    const AnimalSpliceRules::Outcome done = AnimalSpliceRules::splice(targetAnimal, leftBox, rightBox);
    switch (done.check.refusal) {
    case Refusal::NoMatch:
        return;
    case Refusal::NotEnoughMuzenium:
        postAlert(_(kNotEnoughMuzenium));
        return;
    case Refusal::MissingParent:
        // A single short parent is named in the alert; an id of 0 means both are lacking, and the
        // general text is used.
        postAlert(done.check.missingParent > 0
                      ? Utilities::fillFormat(_(kMoreNeeded), {shownName(done.check.missingParent)})
                      : std::string(_(kMoreSpecimensNeeded)));
        return;
    case Refusal::None:
        break;
    }
    // By now the parents are used up, so the lab is locked before the city is looked at: without a
    // city no packet opens, but the splice stands.
    spliced = true;
    canSplice = false;
    play("extra_05.mp3");
    if (!city) {
        return;
    }
    // The gallery under the lab goes with the switch, and the city comes
    // back from under it for the packet.
    GalleryMenu::giveCityBack(city);
    // The splice is made: its packet opens even just after another switch.
    city->switchedPopupToFalse();
    city->switchPopupLayers(PopupId::AnimalPacket, nullptr);
}

void AnimalSpliceInfo::closeSelf()
{
    // Leaving the parent may drop the last reference to the lab. This one keeps it alive until the
    // release at the end, after which no member may be touched.
    retain();
    SharedData::getInstance()->setCurrentUIPage(kGalleryPage);
    // The gallery's menu is enabled before the removal, because getParent no longer leads to the
    // gallery afterwards.
    if (auto* gallery = dynamic_cast<GalleryMenu*>(getParent())) {
        gallery->EnableMenu();
    }
    removeFromParentAndCleanup(true);
    play("tap_03.mp3");
    release();
}
