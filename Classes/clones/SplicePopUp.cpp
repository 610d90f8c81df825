/*
 * Builds the card that announces a discovery and decides what follows when it closes. The card
 * takes one of three forms: a clone, a special gene given as a bare job number, or a mutant animal
 * given by its id. Both forms of initPopup check their data before they start the base popup, then
 * lay out frame, texts and figure around the centre. The clone and job number they store must be
 * set before the helpers that add the name and figure run. On closing, the tutorial moves on
 * first, and RevealRules then picks between an alert, a building banner and the next queued event.
 */
#include "clones/SplicePopUp.h"

#include "clones/Human.h"
#include "clones/RevealRules.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"
#include "progression/HeartRewardSystem.h"
#include "ui/DropdownUI.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "ui/Placed.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace {

constexpr int kBuildingBannerType = 2;
constexpr int kFirstRecord = 1;

// Red is the lowest byte, so 0x00FF80 gives red 128, green 255 and blue 0.
engine::Color3B unpack(int packed)
{
    return {static_cast<unsigned char>(packed & 0xFF), static_cast<unsigned char>((packed >> 8) & 0xFF),
            static_cast<unsigned char>((packed >> 16) & 0xFF)};
}

using placed::label;

using placed::picture;

// A null entry, an absent key and a value that is not a string all give an empty text, so a lookup
// that failed in jobEntry can be passed straight in.
std::string textOf(engine::Dictionary* entry, const char* key)
{
    auto* text = entry ? engine::dynamicCast<engine::String>(entry->objectForKey(key)) : nullptr;
    return text ? text->getStdString() : std::string();
}

engine::Dictionary* jobEntry(int job)
{
    engine::Dictionary* jobs = SharedData::getInstance()->getJobsDictionary();
    return jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
}

// The translation comes first because its lookup needs the text as it is written in the data;
// capitals are only for show.
std::string upperTranslated(const std::string& text)
{
    std::string shown = _(text);
    Utilities::toUpper(shown);
    return shown;
}

} // namespace

SplicePopUp* SplicePopUp::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Ref* object)
{
    return createInitialised<SplicePopUp>(type, showBack, delegate, object);
}

// Serves both the clone and the special gene, told apart by the type of the object. A clone brings
// its own job, level and sex; a special gene is only a number, so its card has fixed colours, an
// extra line of text and no personal name.
bool SplicePopUp::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Ref* object)
{
    auto* clone = engine::dynamicCast<Human>(object);
    auto* special = engine::dynamicCast<engine::Integer>(object);
    // The object's type is tested before the base popup is started, so a wrong or null object
    // fails without setting anything up.
    if ((!clone && !special) || !PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    clone_ = clone;
    job_ = clone ? clone->getProfession() : special->getValue();
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* entry = jobEntry(job_);
    const engine::Point c = getCenter();

    // For a clone the background follows the job and the frame the clone's level. A special gene
    // has no level, so both take the colour of level 1.
    if (clone) {
        addFrame(unpack(game->ReturnColorCode(job_)), unpack(SharedData::returnCloneLevelColor(clone->getLevel(), 0)));
    } else {
        const engine::Color3B first = unpack(SharedData::returnCloneLevelColor(kFirstRecord, 0));
        addFrame(first, first);
    }
    addChild(label(clone ? _("GENETIC MATCH FOUND") : _("SPECIAL EVENT"), 16, c + engine::Point(0, 105)), 6);
    addJobName(c);

    std::string name;
    if (clone) {
        const bool male = clone->getMale();
        name = textOf(entry, male ? "MALE PRIORITY FIRST NAME" : "FEMALE PRIORITY FIRST NAME") + " " +
               textOf(entry, male ? "MALE PRIORITY LAST NAME" : "FEMALE PRIORITY LAST NAME");
        Utilities::toUpper(name);
    } else {
        addChild(label(_("A MYSTERIOUS GENE IS FOUND!"), 12, c + engine::Point(0, 90)), 6);
    }
    // A special gene reaches this with an empty name, so the label is added but shows nothing.
    addChild(label(name, 16, c + engine::Point(0, -125)), 6);

    PixelatedLabel* quote = PixelatedLabel::create(upperTranslated(textOf(entry, "Quote on Discovery")),
                                                   constants::STD_FONT(), 12, engine::Size(200, 50),
                                                   engine::TextHAlignment::Center);
    quote->setPosition(c + engine::Point(2, -179));
    // The quote is muted on a clone's card and drawn in faint black on a special one.
    if (clone) {
        textcolour::mute(quote);
    } else {
        quote->setOpacity(50);
        quote->setColor({0, 0, 0});
    }
    addChild(quote, 3);

    if (clone) {
        addCloneFigure(c);
    } else {
        addSpecialFigure(c);
    }
    // At z 0 the glow lies behind the figure, whose parts are added at z 1.
    addChild(picture("NewJobGlow.png", c + engine::Point(0, 10)), 0);
    engine::AudioEngine::getInstance().playEffect("discovery_04.mp3");

    if (game->getTutorialCount() == kTutorialCardStep) {
        // The delay needs the city's layer to run on. Without a city screen the hand is left out
        // and the card still opens.
        if (CityScreen* city = getCityScreen()) {
            engine::Action* hand = engine::Sequence::create(
                engine::DelayTime::create(kTutorialHandDelay),
                engine::CallFunc::create([this] { AddHandForTutorialNum(kTutorialCardStep, 1); }));
            hand->setTag(CityScreen::kTutorialActionTag);
            city->cityLayer()->runAction(hand);
        }
    }
    return true;
}

SplicePopUp* SplicePopUp::createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int animalId)
{
    return createInitialised<SplicePopUp>(type, showBack, delegate, animalId);
}

// Builds the animal's card from its catalogue entry. The entry is looked up before the base popup
// starts, so an unknown id, or no heart reward system at all, returns false with nothing built.
bool SplicePopUp::initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int animalId)
{
    SharedData* game = SharedData::getInstance();
    HeartRewardSystem* hearts = game->getHeartReward();
    engine::Dictionary* mutants = hearts ? hearts->getMutantAnimalDict() : nullptr;
    auto* entry =
        mutants ? engine::dynamicCast<engine::Dictionary>(mutants->objectForKey(std::to_string(animalId))) : nullptr;
    // An id the catalogue does not hold has no card.
    if (!entry || !PopupUIBase::initPopup(type, showBack, delegate)) {
        return false;
    }
    animalId_ = animalId;
    const engine::Point c = getCenter();
    const engine::Color3B tier = HeartRewardSystem::getTierColor(kAnimalTier);
    addFrame(tier, tier);
    char file[64];
    // The buffer holds a file name of up to 59 bytes together with its ending; a longer one would
    // be cut.
    std::snprintf(file, sizeof file, "%s.png", textOf(entry, "Filename").c_str());
    PixelatedSprite* animal = picture(file, c + engine::Point(0, 10));
    animal->setScale(kAnimalScale);
    addChild(animal, 3);
    addChild(label(Utilities::toUpperCopy(textOf(entry, "Display Name")), 24, c + engine::Point(0, -110)), 6);
    const std::string kind = Utilities::toUpperCopy(textOf(entry, "Type Name"));
    addChild(label(kind, 16, c + engine::Point(0, -125)), 6);
    char category[128];
    // The translated text is itself the format, so each translation must keep exactly one %s.
    std::snprintf(category, sizeof category, _("CATEGORY: %s").c_str(),
                  upperTranslated(textOf(entry, "Category")).c_str());
    PixelatedLabel* categoryLabel = PixelatedLabel::create(category, constants::STD_FONT(), 12, engine::Size(220, 50),
                                                           engine::TextHAlignment::Center);
    categoryLabel->setPosition(c + engine::Point(2, -175));
    // A secondary line, solid so that it reads on the mutants' deep colour.
    textcolour::mute(categoryLabel);
    addChild(categoryLabel, 3);
    // hearts needs no check here: had it been null, no entry would have been found and the method
    // would have returned already.
    engine::Dictionary* owned = hearts->getAnimalUnlockDict();
    // The lookup by number is made only if the dictionary is not keyed by strings. An animal
    // without a count shows as x0.
    auto* count = owned && owned->getKeyType() != engine::Dictionary::KeyType::String
                      ? engine::dynamicCast<engine::Integer>(owned->objectForKey(animalId))
                      : nullptr;
    char times[32];
    std::snprintf(times, sizeof times, "x%i", count ? count->getValue() : 0);
    PixelatedLabel* countLabel = PixelatedLabel::create(times, constants::STD_FONT(), 16, engine::Size(40, 30),
                                                        engine::TextHAlignment::Left);
    countLabel->setPosition(c + engine::Point(-75, 120));
    addChild(countLabel, 3);
    addChild(picture("NewJobGlow.png", c + engine::Point(0, 10)), 0);
    engine::AudioEngine::getInstance().playEffect("discovery_04.mp3");
    // The "MutantAnimalUnlock" analytics event with the type name goes here
    // once analytics are built.
    return true;
}

void SplicePopUp::addFrame(const engine::Color3B& backgroundTint, const engine::Color3B& frameTint)
{
    const engine::Point c = getCenter();
    placed::addCardFrame(this, c, backgroundTint, frameTint);
}

// Splits the translated name at its spaces to fit two lines. The last line is always at -110, just
// above the smaller line at -125, and a first line goes above it at -90. Of three words the last
// two share the lower line, so "A B C" becomes "A" over "B C".
void SplicePopUp::addJobName(const engine::Point& c)
{
    engine::String* job = SharedData::getInstance()->ReturnJobName(job_);
    std::istringstream split(upperTranslated(job ? job->getStdString() : std::string()));
    std::vector<std::string> words;
    for (std::string word; split >> word;) {
        words.push_back(word);
    }
    switch (words.size()) {
    case 1:
        addChild(label(words[0], 24, c + engine::Point(0, -110)), 6);
        break;
    case 2:
        addChild(label(words[0], 24, c + engine::Point(0, -90)), 6);
        addChild(label(words[1], 24, c + engine::Point(0, -110)), 6);
        break;
    case 3:
        addChild(label(words[0], 24, c + engine::Point(0, -90)), 6);
        addChild(label(words[1] + " " + words[2], 24, c + engine::Point(0, -110)), 6);
        break;
    default: // none, or too long for the card
        break;
    }
}

// Puts the clone together from body, outfit and two legs at one point. clone_ must be set, so
// initPopup calls this only on a clone's card.
void SplicePopUp::addCloneFigure(const engine::Point& c)
{
    const engine::Point at = c + engine::Point(0, 10);
    const bool male = clone_->getMale();
    // A body picture stored with the clone goes before the standard one for its sex.
    const std::string body = clone_->getBody().empty() ? (male ? "Male1.png" : "Female1.png") : clone_->getBody();
    // The figure stands between the title and the job's name, never over them.
    const float scale = placed::scaleWithin(body, kFigureScale, kFigureRoom);
    // One scale, worked out from the body, is used for each part so that outfit and legs still fit
    // when the body has to shrink. scaleX only carries the direction: -1 mirrors the leg picture
    // for the other side.
    auto add = [this, &at, scale](const std::string& name, float scaleX) {
        PixelatedSprite* part = picture(name, at);
        part->setScaleX(scaleX * scale);
        part->setScaleY(scale);
        addChild(part, 1);
    };
    add(body, 1);
    char outfit[64];
    // The outfit's file name starts with a prefix for the clone's level, while the leg pictures
    // are the same at each level.
    std::snprintf(outfit, sizeof outfit, male ? "%s%iM.png" : "%s%iF.png",
                  SharedData::returnCloneLevelSpritePrefix(clone_->getLevel()).c_str(), job_);
    add(outfit, 1);
    char leg[32];
    std::snprintf(leg, sizeof leg, male ? "%iM_L.png" : "%iF_L.png", job_);
    add(leg, 1);
    add(leg, -1);
    const int level = clone_->getLevel();
    // Any level other than 2 or 3 gets the corner of level 1.
    const char* corner = level == 2 ? "Level2-Corner.png" : level == 3 ? "Level3-Corner.png" : "Level1-Corner.png";
    addChild(picture(corner, c + engine::Point(-105, 170)), 2);
}

void SplicePopUp::addSpecialFigure(const engine::Point& c)
{
    const engine::Point at = c + engine::Point(0, 10);
    PixelatedSprite* body = picture("Male1.png", at);
    body->setScale(kFigureScale);
    addChild(body, 1);
    char outfit[32];
    // The gene's picture is numbered by the value under the entry's key "0", not by the job number
    // itself.
    std::snprintf(outfit, sizeof outfit, "%i.png", Utilities::intKey(textOf(jobEntry(job_), "0")));
    PixelatedSprite* gene = picture(outfit, at);
    gene->setScale(kFigureScale);
    addChild(gene, 1);
}

// Closes the card and starts what comes after it. closeCard is asked once, and each of its three
// answers closes the card in its own way.
void SplicePopUp::closeSelf()
{
    SharedData* game = SharedData::getInstance();
    CityScreen* city = getCityScreen();
    // At the tutorial's card its next step runs first.
    if (city && game->getTutorialCount() == kTutorialCardStep) {
        city->doTutorial();
    }
    const int job = job_;
    // Closing can drop the last reference to the card while this method is still running, so the
    // card holds itself until the release at the end. Each path through the switch must reach that
    // release, or the card would never be freed.
    retain();
    switch (RevealRules::closeCard()) {
    case RevealRules::AfterCard::JobAlert:
        // The card is closed before the city gets its alert. The job number was copied beforehand,
        // so the alert does not read it from the closed card.
        PopupUIBase::closeSelf();
        // The city redraws its background here once seasons are built.
        if (city) {
            city->addAlertMessage(job);
        }
        break;
    case RevealRules::AfterCard::FreeBuilding: {
        engine::String* name = game->ReturnBuildingName(RevealRules::kAstroglassBuilding, true);
        std::string text = name ? name->getStdString() : std::string();
        Utilities::toUpper(text);
        if (DropdownUI* banner = DropdownUI::createDropdownWithText(text, kBuildingBannerType, 3, false, nullptr);
            banner && city) {
            // The banner belongs to the city's layer and not to the card, so it stays on screen
            // when the card closes on the next line.
            city->cityLayer()->addChild(banner, CityScreen::kGeneralAlertZ, CityScreen::kQuestionTag);
        }
        closeSelfWithoutResetUIPage();
        break;
    }
    case RevealRules::AfterCard::NextQueued:
        closeSelfAndShowNextEvent();
        break;
    }
    release();
}

// Turns touches off for the whole game and not just for this card, so EnableMenu has to follow or
// nothing will respond. It sets a flag and keeps no count: one EnableMenu undoes any number of
// calls.
void SplicePopUp::DisableMenu() { engine::Director::getInstance()->getTouchDispatcher().setDispatchEvents(false); }

void SplicePopUp::EnableMenu() { engine::Director::getInstance()->getTouchDispatcher().setDispatchEvents(true); }
