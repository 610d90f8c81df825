#pragma once

class ActionSheet;

// Told which button of an ActionSheet was tapped (its index, from 0).
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButton(ActionSheet* sheet, int index) = 0;
};
