#pragma once

#include "clones/SpliceInfo.h"

namespace engine {
class MenuItemSprite;
class Ref;
} // namespace engine

// The splicing lab of a mission requirement: the player recalls the formula
// of a job already known by picking its two parents, in either order, among
// the discovered jobs. A right pick tells the screen that opened the lab
// (its parent, a MissionSpliceTarget) that the requirement cell is met;
// nothing is spliced, paid or reserved. Back and close are the parent's.
// The decisions are MissionSpliceRules'.
class MissionSpliceInfo : public SpliceInfo {
public:
    static constexpr int kLabType = 8;
    static constexpr const char* kNewCombo = "Splice_NewCombo.png";
    static constexpr const char* kNoCombo = "Splice_NoCombo.png";

    static MissionSpliceInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int job, int cell);

    using SpliceInfo::initPopup;
    virtual bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate, int job, int cell);

    void closeSelf() override;
    void backToPrevScreen() override;
    void addCategoryButtonToMenu(int side) override;
    engine::MenuItemSprite* createCategoryButton(int category, int side) override;
    engine::MenuItemSprite* createJobButtonWithMenu(int side, int job, const engine::Color3B& colour) override;
    void ChangeCategory(engine::Ref* sender) override;
    void SpliceButton(engine::Ref* sender) override;
    void Splice() override;

    // Reports the formula found to the opener, then goes back.
    void spliceClone();

    int getTargetJob() const { return targetJob; }
    int getRequirementIndex() const { return requirementIndex; }

private:
    int targetJob = 0;
    int requirementIndex = 0;
};
