#pragma once

#include "ui/DropdownUIDelegate.h"
#include "ui/PopupUIBase.h"

#include <string>

namespace engine {
class LabelTTF;
class Menu;
class MenuItem;
class Ref;
} // namespace engine

class Terrain;

// The vacant-position hint (popup 6): which job a workplace's empty slot
// waits for, and its formula under a cover that 5 Zenium lifts for this
// building. Back leads to the building's page.
class HintInfo : public PopupUIBase, public DropdownUIDelegate {
public:
    static constexpr int kMenuZ = 3;
    static constexpr int kQuestionZ = 31;
    static constexpr int kQuestionTag = 401;
    static constexpr int kRevealRequest = 1;
    static constexpr float kReenableSeconds = 0.05f;

    // The hint of a job for the building at a map place.
    static HintInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int job,
                                 const engine::Point& location);
    ~HintInfo() override;

    void backToPrevScreen() override;
    void EnableMenu() override;
    void DisableMenu() override;
    void dropdownNo() override;
    void dropdownYes() override;
    using PopupUIBase::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int job);

    void RecipeHint(engine::Ref* sender = nullptr);
    void getConfirmation(int request);

    // "%s\n + %s" of the job's parents, each translated and upper-cased; a
    // parent the table lacks stays empty.
    static std::string formulaText(int job);

    engine::Menu* getRevealMenu() const { return revealMenu; }
    // The reveal button; null once the formula shows.
    engine::MenuItem* getRevealButton() const;
    engine::LabelTTF* getFormulaLabel() const { return formulaLabel; }
    const engine::Point& getLocation() const { return location; }
    int getLastRequest() const { return lastRequest; }
    int getJobNumber() const { return jobNumber; }

private:
    void enableNow();
    Terrain* cell() const;

    engine::Menu* revealMenu = nullptr; // a child
    engine::Point location;
    int lastRequest = -1;
    int jobNumber = 0;
    engine::LabelTTF* formulaLabel = nullptr; // a child
};
