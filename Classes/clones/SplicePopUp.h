#pragma once

#include "shell/PopupUIBase.h"

namespace engine {
class Ref;
}

class Human;

// The match card of a discovery: a clone's new job ("GENETIC MATCH FOUND")
// with its name, level and figure, or a special gene given to the city
// ("SPECIAL EVENT"). Closing it hands the screen back to the city's
// discoveries: the free workplace, or the next queued clone.
class SplicePopUp : public PopupUIBase {
public:
    static constexpr float kFigureScale = 8;
    static constexpr float kTallScreen = 900;
    static constexpr int kTutorialCardStep = 13;
    static constexpr float kTutorialHandDelay = 5;

    // `object` is the clone, or an engine integer holding a special job.
    static SplicePopUp* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Ref* object);
    using PopupUIBase::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, engine::Ref* object);

    void closeSelf() override;
    // The whole screen stops taking touches while the card is disabled.
    void EnableMenu() override;
    void DisableMenu() override;

    Human* getClone() const { return clone_; }
    int getJob() const { return job_; }

private:
    void addJobName(const engine::Point& c);
    void addCloneFigure(const engine::Point& c);
    void addSpecialFigure(const engine::Point& c);

    Human* clone_ = nullptr; // not retained: the city's clones hold it
    int job_ = 0;
};
