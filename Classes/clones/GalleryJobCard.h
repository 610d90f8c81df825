#pragma once

#include "engine/base/Geometry.h"
#include "ui/PopupUIBase.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Dictionary;
class Menu;
class MenuItem;
class Node;
class Ref;
class Sprite;
} // namespace engine

class Human;
class JobFound;

// The large card over a gallery: a found job with its clone, name, formula
// and quote, stepping through every clone of the job; or an animal with its
// tier, kind, categories and owned count. The tapped item's tag says which:
// a job number, or kAnimalBase + an animal id.
class GalleryJobCard : public PopupUIBase {
public:
    static constexpr int kAnimalBase = 2000;
    // Everything that shows the current clone, replaced as a whole.
    static constexpr int kCloneTag = 301;
    static constexpr float kFigureScale = 8;
    // The height the figure may take between the formula and the job's name.
    static constexpr float kFigureRoom = 164;
    static constexpr float kAnimalScale = 10;
    static constexpr int kMutantTier = 5;
    static constexpr unsigned char kCycleOpacity = 185;

    static GalleryJobCard* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Node* item);
    using PopupUIBase::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Node* item);

    void closeSelf() override;
    void EnableMenu() override;
    void DisableMenu() override;

    void updateHumanSprite(Human* clone);
    void goNextHuman();
    void goPreviousHuman();
    void createHumanCycleButtons();
    void createLevelImage(int level);
    void createAnimalJobCard();
    void collectEventItem(engine::Ref* sender);
    void openAnimalSplice(engine::Ref* sender);
    void openFBSession();

    // A clone's figure as the cards and gallery items draw it: both legs
    // (the second mirrored), the body and the outfit of the clone's level,
    // at z 4, 2 and 3 of the parent.
    static void addCloneLook(engine::Node* parent, const engine::Point& at, float scale, const Human* clone, int job,
                             int tag);
    // The job's entry in the jobs table; null outside it.
    static engine::Dictionary* jobEntry(int job);
    // The body picture of a clone of a job.
    static std::string bodyPictureFor(const Human* clone, engine::Dictionary* jobEntry);
    // The job's name split for the card: one to three lines, none for a
    // name of four words or more.
    static std::vector<std::string> nameLines(const std::string& name);
    // The job's two parent names, empty where the table has none.
    static std::pair<std::string, std::string> formulaOf(int job);

    int getCardNumber() const { return cardNumber; }
    int getShownClone() const { return shownClone; }
    Human* getShownHuman() const;
    engine::Menu* getShareMenu() const { return shareMenu; }
    engine::Menu* getExtraMenu() const { return extraMenu; }
    engine::Menu* getNextCloneMenu() const { return nextCloneMenu; }
    engine::Menu* getPreviousCloneMenu() const { return previousCloneMenu; }
    engine::Sprite* getCardBackground() const { return cardBackground; }
    engine::Sprite* getCardFrame() const { return cardFrame; }

private:
    bool createJobCard();
    // The animal's catalogue entry, normal or mutant; null when neither holds it.
    engine::Dictionary* animalEntry(bool* isMutant) const;
    void addFormula();
    void addJobName();
    void addQuote();
    void addShareButton();
    void addEasterEgg();
    void replacementMethod();
    int duplicateCount() const;
    Human* cloneAt(int shown) const;

    int cardNumber = 0;
    engine::Menu* shareMenu = nullptr; // children, or null when not shown
    engine::Menu* extraMenu = nullptr;
    engine::Sprite* cardBackground = nullptr;
    engine::Sprite* cardFrame = nullptr;
    engine::Menu* nextCloneMenu = nullptr;
    engine::Menu* previousCloneMenu = nullptr;
    int shownClone = -1;
    // The job's record while the card is up; the city's dictionary holds it.
    JobFound* record = nullptr;
};
