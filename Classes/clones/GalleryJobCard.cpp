/*
 * Builds the card for one job or one animal from the tag of the tapped item, and steps a job card
 * through its clones. initPopup turns the tag into cardNumber, then createJobCard or
 * createAnimalJobCard adds the pictures and labels around the centre, with z values deciding what
 * covers what. On a job card the fixed parts are added once, while updateHumanSprite removes and
 * rebuilds the clone's look at each step. The clone lookup, duplicate count and share button read
 * record, so it must be set before them. DisableMenu cuts touch at once; EnableMenu gives it back
 * after a short delay.
 */
#include "clones/GalleryJobCard.h"

#include "clones/AnimalSpliceInfo.h"
#include "clones/GalleryMenu.h"
#include "clones/HintRules.h"
#include "clones/Human.h"
#include "clones/JobsGalleryMenu.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemImage.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "online/FacebookUtil.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/JobFound.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>
#include <sstream>

namespace {

// Higher than the figure's parts (2 to 4) and the formula (5), so the scroll buttons draw over
// both.
constexpr int kCycleZ = 10;
constexpr int kFormulaZ = 5;
constexpr float kEnableDelay = 0.05f;
// Marks the delayed step started by EnableMenu, so that a later EnableMenu or DisableMenu can find
// it and stop it.
constexpr int kEnableActionTag = 0x6a13;

std::string textOf(engine::Dictionary* entry, const char* key) { return Utilities::getValueSafely(entry, key); }

// The text is translated in its original case and upper-cased afterwards. Doing it the other way
// round would ask the translation for a differently written text.
std::string upperTranslated(const std::string& text)
{
    std::string shown = _(text);
    Utilities::toUpper(shown);
    return shown;
}

using placed::label;

// Alignment works inside the box, and the point places the box as a whole, so left-aligned text
// starts at the box's edge and not at the point.
PixelatedLabel* boxedLabel(const std::string& text, float size, const engine::Size& box,
                           engine::TextHAlignment alignment, const engine::Point& at)
{
    PixelatedLabel* made = PixelatedLabel::create(text, constants::STD_FONT(), size, box, alignment);
    made->setPosition(at);
    return made;
}

using placed::picture;

// The menu itself sits at the origin, so the position given to its item counts in the coordinates
// of the card the menu is added to.
engine::Menu* menuOf(engine::MenuItem* item)
{
    engine::Menu* menu = engine::Menu::createWithItem(item);
    menu->setPosition(engine::Point());
    return menu;
}

void setTouch(engine::Menu* menu, bool enabled)
{
    if (menu) {
        menu->setTouchEnabled(enabled);
    }
}

// An owned-count or catalogue dictionary may be keyed either way.
engine::Ref* objectForId(engine::Dictionary* dictionary, int id)
{
    if (!dictionary) {
        return nullptr;
    }
    // The key type is asked first because id 7 is stored under the text "7" in one kind of
    // dictionary and under the number 7 in the other. A missing id gives null in either case.
    if (dictionary->getKeyType() == engine::Dictionary::KeyType::String) {
        return dictionary->objectForKey(std::to_string(id));
    }
    return dictionary->objectForKey(id);
}

// Table values may be stored as numbers or as text, and both are read here. Anything else, a
// missing value included, counts as 0, so callers can pass a lookup result straight in.
int intOf(engine::Ref* value)
{
    if (auto* number = engine::dynamicCast<engine::Integer>(value)) {
        return number->getValue();
    }
    if (auto* text = engine::dynamicCast<engine::String>(value)) {
        return Utilities::intKey(text->getStdString());
    }
    return 0;
}

} // namespace

// The jobs table is keyed by text, so job 12 is looked up as "12". The result belongs to the
// shared table and must not be changed by callers.
engine::Dictionary* GalleryJobCard::jobEntry(int job)
{
    engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
    return jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
}

GalleryJobCard* GalleryJobCard::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Node* item)
{
    return createInitialised<GalleryJobCard>(type, showBack, delegate, item);
}

// Fails without a tapped item, when the base popup fails, or when there is nothing to show for the
// tag. The sprite sheet is loaded before any card picture is made, because those pictures are
// looked up by frame name.
bool GalleryJobCard::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Node* item)
{
    if (!item || !PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("galleryspritesheet.plist",
                                                                    "galleryspritesheet.pvr.ccz");
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    cardNumber = item->getTag();
    // Tag 2007 becomes animal 7, while tag 12 stays job 12, so job numbers have to remain below
    // kAnimalBase. The base is taken off before animalEntry is called, since that method searches
    // by cardNumber.
    if (cardNumber >= kAnimalBase) {
        cardNumber -= kAnimalBase;
        // An id neither catalogue holds has no card.
        if (!animalEntry(nullptr)) {
            return false;
        }
        createAnimalJobCard();
        return true;
    }
    return createJobCard();
}

bool GalleryJobCard::createJobCard()
{
    // Set before anything else is built: duplicateCount, cloneAt and addShareButton all work from
    // this record.
    record = JobsGalleryMenu::recordOf(cardNumber);
    Human* main = JobsGalleryMenu::mainCloneOf(record);
    // A job without a clone to show has no card.
    if (!main) {
        return false;
    }
    // -1 stands for the job's main clone; 0 and up are positions in the record's array of
    // duplicates.
    shownClone = -1;
    const engine::Point c = getCenter();
    SharedData* game = SharedData::getInstance();

    // The background and frame are kept as members because updateHumanSprite tints them again for
    // each clone shown. The background colour follows the job, the frame colour the clone's level.
    cardBackground = picture("CharacterSplicingBG2.png", c);
    cardBackground->setColor(Utilities::unpackColor(game->ReturnColorCode(cardNumber)));
    addChild(cardBackground, -1);
    cardFrame = picture("CharacterSplicingFrame.png", c);
    cardFrame->setColor(Utilities::unpackColor(SharedData::returnCloneLevelColor(main->getLevel(), 0)));
    addChild(cardFrame, 1);
    addChild(picture("ZenaraCorp.png", c + engine::Point(2, 165)), 2);

    addFormula();
    addJobName();
    // Adds the clone-dependent nodes under kCloneTag. The nodes added around it carry no such tag
    // and so survive a change of clone.
    updateHumanSprite(main);
    addChild(picture("NewJobGlow.png", c + engine::Point(0, 10)), 0);
    addQuote();
    addShareButton();
    addEasterEgg();
    createHumanCycleButtons();
    return true;
}

std::pair<std::string, std::string> GalleryJobCard::formulaOf(int job)
{
    HintRules::Parents parents = HintRules::formulaParents(job);
    return {std::move(parents.first), std::move(parents.second)};
}

// The three lines stand 11 units apart, at 125, 114 and 103 above the centre. A parent without a
// name leaves its line blank and is not sent through translation, while the plus sign is still
// drawn.
void GalleryJobCard::addFormula()
{
    // The two starting jobs are not spliced.
    if (cardNumber <= 2) {
        return;
    }
    const auto [first, second] = formulaOf(cardNumber);
    const engine::Point c = getCenter();
    // Over the figure, whose head reaches the lower name.
    addChild(label(first.empty() ? std::string() : upperTranslated(first), 16, c + engine::Point(0, 125)), kFormulaZ);
    addChild(label("+", 16, c + engine::Point(0, 114)), kFormulaZ);
    addChild(label(second.empty() ? std::string() : upperTranslated(second), 16, c + engine::Point(0, 103)), kFormulaZ);
}

// Splits at white space, so repeated spaces make no empty words. The result has at most two lines:
// "ICE CREAM MAKER" becomes "ICE" and "CREAM MAKER". An empty name gives no lines, just as one of
// four or more words does.
std::vector<std::string> GalleryJobCard::nameLines(const std::string& name)
{
    std::istringstream split(name);
    std::vector<std::string> words;
    for (std::string word; split >> word;) {
        words.push_back(word);
    }
    switch (words.size()) {
    case 1:
        return {words[0]};
    case 2:
        return {words[0], words[1]};
    case 3:
        return {words[0], words[1] + " " + words[2]};
    default: // none, or too long for the card
        return {};
    }
}

// Words are counted after translation, so one job may take one line in one language and two in
// another. The last line sits at -110 in both layouts, and a second line is added above it at -90.
// With no lines from nameLines the card shows no job name.
void GalleryJobCard::addJobName()
{
    const engine::Point c = getCenter();
    const std::vector<std::string> lines = nameLines(upperTranslated(textOf(jobEntry(cardNumber), "Job Type")));
    if (lines.size() == 1) {
        addChild(label(lines[0], 20, c + engine::Point(0, -110)), 3);
    } else if (lines.size() == 2) {
        addChild(label(lines[0], 20, c + engine::Point(0, -90)), 3);
        addChild(label(lines[1], 20, c + engine::Point(0, -110)), 3);
    }
}

void GalleryJobCard::addQuote()
{
    PixelatedLabel* quote =
        boxedLabel(upperTranslated(textOf(jobEntry(cardNumber), "Quote on Discovery")), 12, engine::Size(240, 50),
                   engine::TextHAlignment::Center, getCenter() + engine::Point(2, -174));
    textcolour::mute(quote);
    addChild(quote, 3);
}

// The button appears only when sharing is compiled in, the job is not one of the first two, and
// its record is not marked as shared. The player must also be logged in, not in temporary offline
// mode and past the tutorial, with Facebook enabled. Otherwise shareMenu stays null.
void GalleryJobCard::addShareButton()
{
    if (!constants::ENABLE_FACEBOOK_SHARE || cardNumber <= 2 || !record || record->getFbShare()) {
        return;
    }
    engine::UserDefault& defaults = engine::UserDefault::getInstance();
    SharedData* game = SharedData::getInstance();
    if (!defaults.getBoolForKey("isLoggedIn") || defaults.getBoolForKey("isTempOfflineMode") ||
        game->getTutorialBOOL() || !FacebookUtil::isFacebookEnabled()) {
        return;
    }
    auto* share = engine::MenuItemImage::create("FB_Share_Button.png", "FB_Share_Pressed.png",
                                                [this](engine::Ref*) { openFBSession(); });
    share->setPosition(getCenter() + engine::Point(70, 170));
    shareMenu = menuOf(share);
    addChild(shareMenu, 2);
}

// The job's "Event" text has the form mission-key-egg. With "12-3-5" the mission is 12, the key is
// "3" and the picture is Egg_5.png. Empty pieces are dropped before counting, so a doubled dash
// does not shift the later values.
void GalleryJobCard::addEasterEgg()
{
    SharedData* game = SharedData::getInstance();
    const std::string event = textOf(jobEntry(cardNumber), "Event");
    if (!game->getHaveEasterEvent() || event.empty()) {
        return;
    }
    std::vector<std::string> parts;
    for (std::string& part : Utilities::split(event, "-")) {
        if (!part.empty()) {
            parts.push_back(std::move(part));
        }
    }
    // An event text without mission, key and egg shows no egg.
    if (parts.size() < 3) {
        return;
    }
    const int mission = Utilities::intKey(parts[0]);
    // An egg is left out once its mission is in the done dictionary, or once its own key is
    // recorded among the mission's fulfilled requirements. Without a mission system neither test
    // applies and the egg is shown.
    if (MissionSystem* missions = game->getMissionSys()) {
        if (engine::Dictionary* done = missions->getUniqueDoneDict(); done && objectForId(done, mission)) {
            return;
        }
        if (engine::Dictionary* required = missions->getMissionReqDoneDict()) {
            auto* keys = engine::dynamicCast<engine::Dictionary>(objectForId(required, mission));
            // The key is looked up as text here, unlike the mission number, which objectForId
            // adapts to the dictionary.
            if (keys && keys->objectForKey(parts[1])) {
                return;
            }
        }
    }
    // The egg frames have a sheet of their own, loaded only when an egg is really going to be
    // shown and before its button asks for a frame.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("EasterEgg.plist", "EasterEgg.pvr.ccz");
    char frame[32];
    std::snprintf(frame, sizeof frame, "Egg_%i.png", Utilities::intKey(parts[2]));
    auto* egg = engine::MenuItemImage::create(frame, frame, [this](engine::Ref* sender) { collectEventItem(sender); });
    egg->setTag(cardNumber);
    egg->setScale(2);
    egg->setPosition(getCenter() + engine::Point(-50, 160));
    extraMenu = menuOf(egg);
    addChild(extraMenu, 2);
}

// Works from cardNumber, not from the sender. extraMenu is passed along with the copy because it
// is the menu that holds the tapped egg.
void GalleryJobCard::collectEventItem(engine::Ref*)
{
    // The job table's entry is shared: the egg's record travels in a copy.
    auto* item = engine::Dictionary::create();
    item->setObject(engine::String::create(textOf(jobEntry(cardNumber), "Event")), "Event");
    Utilities::foundEasterEgg(item, extraMenu);
}

// Both buttons use the same picture: a horizontal scale of -1 mirrors the left one so that it
// points the other way. They are created even for a job without duplicates, but stay hidden then.
void GalleryJobCard::createHumanCycleButtons()
{
    const engine::Point c = getCenter();
    // The point c is captured by reference, which works because make runs only inside this method.
    // The tap callback outlives the method and therefore copies step.
    auto make = [this, &c](float x, float flip, void (GalleryJobCard::*step)()) {
        auto* item = engine::MenuItemImage::create("Card_Scroll_button.png", "Card_Scroll_pressed.png",
                                                   [this, step](engine::Ref*) { (this->*step)(); });
        item->setOpacity(kCycleOpacity);
        item->setScaleX(flip);
        item->setPosition(c + engine::Point(x, -200));
        engine::Menu* menu = menuOf(item);
        menu->setVisible(duplicateCount() > 0);
        addChild(menu, kCycleZ);
        return menu;
    };
    nextCloneMenu = make(35, 1, &GalleryJobCard::goNextHuman);
    previousCloneMenu = make(-35, -1, &GalleryJobCard::goPreviousHuman);
}

int GalleryJobCard::duplicateCount() const
{
    engine::Array* duplicates = record ? record->getDuplicatedJobArray() : nullptr;
    return duplicates ? static_cast<int>(duplicates->count()) : 0;
}

// A negative position gives the main clone, other positions a duplicate. A position past the end
// gives null, which updateHumanSprite ignores, leaving the figure as it is.
Human* GalleryJobCard::cloneAt(int shown) const
{
    if (shown < 0) {
        return JobsGalleryMenu::mainCloneOf(record);
    }
    engine::Array* duplicates = record ? record->getDuplicatedJobArray() : nullptr;
    if (!duplicates || shown >= static_cast<int>(duplicates->count())) {
        return nullptr;
    }
    return engine::dynamicCast<Human>(duplicates->objectAtIndex(shown));
}

Human* GalleryJobCard::getShownHuman() const { return cloneAt(shownClone); }

// Walks main clone, duplicates in order, then main clone again. With two duplicates the position
// runs -1, 0, 1, -1; with none it stays at -1.
void GalleryJobCard::goNextHuman()
{
    const int count = duplicateCount();
    shownClone = shownClone < count - 1 ? shownClone + 1 : -1;
    updateHumanSprite(cloneAt(shownClone));
}

// The same ring backwards: with two duplicates the position runs -1, 1, 0, -1. With none, count -
// 1 is itself -1, so the main clone stays.
void GalleryJobCard::goPreviousHuman()
{
    const int count = duplicateCount();
    if (shownClone == -1) {
        shownClone = count - 1;
    } else {
        --shownClone;
    }
    updateHumanSprite(cloneAt(shownClone));
}

// The table's "Neutral Female?" flag matters only for clones that are not male. A null clone is
// treated like a female one, and a null entry like one without the flag.
std::string GalleryJobCard::bodyPictureFor(const Human* clone, engine::Dictionary* entry)
{
    if (clone && clone->getMale()) {
        return "Male1.png";
    }
    return intOf(entry ? entry->objectForKey("Neutral Female?") : nullptr) == 1 ? "Neutral1.png" : "Female1.png";
}

// Every part shares one position, scale and tag, so the pieces line up and the caller can later
// remove them together by that tag. A negative horizontal scale mirrors the second leg.
void GalleryJobCard::addCloneLook(engine::Node* parent, const engine::Point& at, float scale, const Human* clone,
                                  int job, int tag)
{
    if (!parent || !clone) {
        return;
    }
    const bool male = clone->getMale();
    auto add = [parent, &at, tag](const std::string& name, float scaleX, float scaleY, int z) {
        PixelatedSprite* part = picture(name, at);
        part->setScaleX(scaleX);
        part->setScaleY(scaleY);
        parent->addChild(part, z, tag);
    };
    // A male clone of job 12 uses 12M_L.png for the legs and, after the prefix for its level,
    // 12M.png for the outfit. Others have F in place of M.
    char leg[32];
    std::snprintf(leg, sizeof leg, male ? "%iM_L.png" : "%iF_L.png", job);
    add(leg, scale, scale, 4);
    add(leg, -scale, scale, 4);
    add(bodyPictureFor(clone, jobEntry(job)), scale, scale, 2);
    char outfit[64];
    std::snprintf(outfit, sizeof outfit, male ? "%s%iM.png" : "%s%iF.png",
                  SharedData::returnCloneLevelSpritePrefix(clone->getLevel()).c_str(), job);
    add(outfit, scale, scale, 3);
}

// Replaces everything that depends on the clone: tints, figure, name and level corner. A null
// clone changes nothing, because the check comes before the old nodes are removed.
void GalleryJobCard::updateHumanSprite(Human* clone)
{
    if (!clone) {
        return;
    }
    SharedData* game = SharedData::getInstance();
    if (cardBackground) {
        cardBackground->setColor(Utilities::unpackColor(game->ReturnColorCode(cardNumber)));
    }
    if (cardFrame) {
        cardFrame->setColor(Utilities::unpackColor(SharedData::returnCloneLevelColor(clone->getLevel(), 0)));
    }
    // Loops because removal by tag takes one child at a time and several share this tag: two legs,
    // body, outfit, name label and level corner. The new nodes must be added after the loop, or it
    // would remove them as well.
    while (getChildByTag(kCloneTag)) {
        removeChildByTag(kCloneTag);
    }
    const engine::Point c = getCenter();
    engine::Dictionary* entry = jobEntry(cardNumber);
    const bool male = clone->getMale();
    std::string name = textOf(entry, male ? "MALE PRIORITY FIRST NAME" : "FEMALE PRIORITY FIRST NAME") + " " +
                       textOf(entry, male ? "MALE PRIORITY LAST NAME" : "FEMALE PRIORITY LAST NAME");
    Utilities::toUpper(name);

    // The figure stands between the formula and the job's name, never over them.
    const float scale = placed::scaleWithin(bodyPictureFor(clone, entry), kFigureScale, kFigureRoom);
    addCloneLook(this, c + engine::Point(0, 10), scale, clone, cardNumber, kCloneTag);
    PixelatedLabel* nameLabel = label(name, 16, c + engine::Point(0, -125));
    nameLabel->setColor({255, 255, 255});
    addChild(nameLabel, 3, kCloneTag);
    createLevelImage(clone->getLevel());
}

// Levels other than 2 and 3 get the level 1 corner. The corner carries kCloneTag, so it goes away
// with the clone it belongs to.
void GalleryJobCard::createLevelImage(int level)
{
    const char* corner = level == 2 ? "Level2-Corner.png" : level == 3 ? "Level3-Corner.png" : "Level1-Corner.png";
    addChild(picture(corner, getCenter() + engine::Point(-105, 170)), 2, kCloneTag);
}

// Searches the normal animals first, so an id found in both catalogues counts as normal. isMutant
// may be null; when set to true it says only that the normal catalogue lacks the id, so the
// returned entry still has to be checked.
engine::Dictionary* GalleryJobCard::animalEntry(bool* isMutant) const
{
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    if (!hearts) {
        return nullptr;
    }
    auto* normal = engine::dynamicCast<engine::Dictionary>(objectForId(hearts->getAnimalDict(), cardNumber));
    if (isMutant) {
        *isMutant = !normal;
    }
    return normal ? normal
                  : engine::dynamicCast<engine::Dictionary>(objectForId(hearts->getMutantAnimalDict(), cardNumber));
}

// At most one of normal and mutant is set. A normal animal gets its tier's colour and label; a
// mutant keeps the colour of kMutantTier and gets a splice button if both parents are named in its
// entry.
void GalleryJobCard::createAnimalJobCard()
{
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    const engine::Point c = getCenter();
    bool isMutant = false;
    engine::Dictionary* entry = animalEntry(&isMutant);
    engine::Dictionary* normal = isMutant ? nullptr : entry;
    engine::Dictionary* mutant = isMutant ? entry : nullptr;
    engine::Color3B colour = HeartRewardSystem::getTierColor(kMutantTier);
    if (normal) {
        const int tier = intOf(normal->objectForKey("Tier"));
        colour = HeartRewardSystem::getTierColor(tier);
        addChild(boxedLabel(Utilities::fillFormat(_("Tier %i"), {std::to_string(tier)}), 16, engine::Size(60, 30),
                            engine::TextHAlignment::Left, c + engine::Point(-72, 144)),
                 3);
    } else if (mutant && !textOf(mutant, "Parent 1").empty() && !textOf(mutant, "Parent 2").empty()) {
        addChild(label(_("SPLICE"), 12, c + engine::Point(0, 104)), 3);
        PixelatedSprite* pressed = picture("SpeedUpbtn.png", engine::Point());
        pressed->setColor({124, 124, 124});
        auto* splice = engine::MenuItemSprite::create(picture("SpeedUpbtn.png", engine::Point()), pressed,
                                                      engine::menuCallback(this, &GalleryJobCard::openAnimalSplice));
        // openAnimalSplice reads the animal id back from this tag.
        splice->setTag(cardNumber);
        splice->setPosition(c + engine::Point(0, 100));
        extraMenu = menuOf(splice);
        addChild(extraMenu, 2);
    }

    cardBackground = picture("CharacterSplicingBG2.png", c);
    cardBackground->setColor(colour);
    addChild(cardBackground, -1);
    cardFrame = picture("CharacterSplicingFrame.png", c);
    cardFrame->setColor(colour);
    addChild(cardFrame, 1);
    addChild(picture("ZenaraCorp.png", c + engine::Point(2, 165)), 2);
    if (!entry) {
        return;
    }

    PixelatedSprite* animal = picture(textOf(entry, "Filename") + ".png", c + engine::Point(0, 10));
    animal->setScale(kAnimalScale);
    addChild(animal, 3);
    addChild(picture("NewJobGlow.png", c + engine::Point(0, 10)), 0);
    addChild(label(upperTranslated(textOf(entry, "Display Name")), 24, c + engine::Point(0, -110)), 3);
    addChild(label(Utilities::toUpperCopy(textOf(entry, "Type Name")), 16, c + engine::Point(0, -125)), 3);

    // Each category is translated separately and the results are joined again, so the catalogue
    // needs translations for single categories and not for every combination.
    std::string categories;
    for (const std::string& part : Utilities::split(textOf(entry, "Category"), ", ")) {
        categories += (categories.empty() ? "" : ", ") + _(part);
    }
    Utilities::toUpper(categories);
    PixelatedLabel* categoryLabel =
        boxedLabel(Utilities::fillFormat(_("CATEGORY: %s"), {categories}), 12, engine::Size(220, 50),
                   engine::TextHAlignment::Center, c + engine::Point(2, -175));
    // A secondary line, solid so that it reads on the deep tier colours.
    textcolour::mute(categoryLabel);
    addChild(categoryLabel, 3);

    // Reads for example "x3", or "x0" when the unlock dictionary has no count for this animal.
    char owned[32];
    std::snprintf(owned, sizeof owned, "x%i", hearts ? intOf(objectForId(hearts->getAnimalUnlockDict(), cardNumber)) : 0);
    addChild(boxedLabel(owned, 16, engine::Size(40, 30), engine::TextHAlignment::Left, c + engine::Point(-75, 120)), 3);
}

// Touch is switched off before the splice screen opens and comes back only if opening fails. On
// success the card leaves without enabling the gallery below, unlike closeSelf, because the new
// screen now lies over that gallery.
void GalleryJobCard::openAnimalSplice(engine::Ref* sender)
{
    auto* button = dynamic_cast<engine::Node*>(sender);
    engine::Node* gallery = getParent();
    if (!button || !gallery) {
        return;
    }
    DisableMenu();
    // The lab takes the card's place over the gallery.
    if (!AnimalSpliceInfo::openOver(gallery, button->getTag())) {
        EnableMenu();
        return;
    }
    // Removal from the parent may drop the last reference to the card while its own button
    // callback is still running, so it is held until the end.
    retain();
    stopAllActions();
    removeFromParentAndCleanup(true);
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    release();
}

void GalleryJobCard::openFBSession() { engine::AudioEngine::getInstance().playEffect("tap_03.mp3"); }

// The pending step of EnableMenu is stopped first; otherwise it would turn touch on again up to
// 0.05 seconds after this call.
void GalleryJobCard::DisableMenu()
{
    stopActionByTag(kEnableActionTag);
    setTouch(getCloseBtn(), false);
    setTouch(nextCloneMenu, false);
    setTouch(previousCloneMenu, false);
    setTouch(extraMenu, false);
}

// Stopping the earlier step means that repeated calls leave one pending step, timed from the
// latest call. The step runs as an action of the card, so stopAllActions cancels it too.
void GalleryJobCard::EnableMenu()
{
    stopActionByTag(kEnableActionTag);
    engine::Action* later = engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(kEnableDelay), engine::CallFunc::create([this] { replacementMethod(); }));
    later->setTag(kEnableActionTag);
    runAction(later);
}

void GalleryJobCard::replacementMethod()
{
    setTouch(getCloseBtn(), true);
    setTouch(nextCloneMenu, true);
    setTouch(previousCloneMenu, true);
    setTouch(extraMenu, true);
}

// Gives touch back to the gallery underneath, which must happen while the card still has its
// parent. The jobs gallery is tested first because its card cycle buttons have to be hidden as
// well. The reference held here keeps the card alive until the removals are done.
void GalleryJobCard::closeSelf()
{
    retain();
    if (auto* jobs = dynamic_cast<JobsGalleryMenu*>(getParent())) {
        jobs->EnableMenu();
        jobs->hideCardCycleButtons();
    } else if (auto* gallery = dynamic_cast<GalleryMenu*>(getParent())) {
        gallery->EnableMenu();
    }
    engine::AudioEngine::getInstance().playEffect("tap_03.mp3");
    stopAllActions();
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
    release();
}
