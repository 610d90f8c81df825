#pragma once

#include "ui/PopupUIBase.h"

namespace engine {
class Ref;
}

class Human;

// The match card of a discovery: a clone's new job ("GENETIC MATCH FOUND")
// with its name, level and figure, a special gene given to the city
// ("SPECIAL EVENT"), or a mutant animal. Closing it hands the screen back
// to the city's discoveries: the free workplace, or the next queued clone.
class SplicePopUp : public PopupUIBase {
public:
    static constexpr float kFigureScale = 8;
    // The height the figure may take between the title and the job's name.
    static constexpr float kFigureRoom = 164;
    static constexpr float kAnimalScale = 10;
    static constexpr int kAnimalTier = 5;
    static constexpr float kTallScreen = 900;
    static constexpr int kTutorialCardStep = 13;
    static constexpr float kTutorialHandDelay = 5;

    // `object` is the clone, or an engine integer holding a special job.
    static SplicePopUp* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Ref* object);
    // The card of the mutant animal of that id.
    static SplicePopUp* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int animalId);
    using PopupUIBase::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Ref* object);
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int animalId);

    void closeSelf() override;
    // The whole screen stops taking touches while the card is disabled.
    void EnableMenu() override;
    void DisableMenu() override;

    Human* getClone() const { return clone_; }
    // 0 on an animal's card.
    int getJob() const { return job_; }
    int getAnimalId() const { return animalId_; }

private:
    void addJobName(const engine::Point& c);
    void addCloneFigure(const engine::Point& c);
    void addSpecialFigure(const engine::Point& c);
    void addFrame(const engine::Color3B& background, const engine::Color3B& frame);

    Human* clone_ = nullptr; // not retained: the city's clones hold it
    int job_ = 0;
    int animalId_ = 0;
};
