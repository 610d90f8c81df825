#pragma once

#include "ui/DropdownUIDelegate.h"
#include "ui/PopupUIBase.h"
#include "ui/SlidingMenuGridDelegate.h"

#include <string>

class DropdownUI;
class PixelatedLabel;
class SlidingMenuGrid;

namespace engine {
class Menu;
class Ref;
} // namespace engine

namespace app {

// The demo's showcase of the screen widgets, written the way every popup of
// the game is: numbered cards in a paged grid with page arrows and a page
// number, as the galleries lay them out. Tapping a card asks through a
// yes/no banner whether to take it; the popup shows the answer. While the
// banner is down the popup's own controls take no touches.
class DemoPopup : public PopupUIBase, public SlidingMenuGridDelegate, public DropdownUIDelegate {
public:
    // The build menu's panel.
    static constexpr int kType = 1;
    static constexpr int kItemCount = 30;
    static constexpr int kColumns = 4;
    static constexpr int kRows = 5;
    // The banners' tag on the city screen; above the popup's own buttons.
    static constexpr int kBannerTag = 401;
    static constexpr int kBannerZ = kButtonZ + 1;
    // The controls come back this long after the banner went, so the touch
    // that answered it cannot also reach them.
    static constexpr float kEnableDelay = 0.05f;

    static DemoPopup* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;

    void DisableMenu() override;
    // Turns the controls back on after kEnableDelay.
    void EnableMenu() override;
    void confirmEnableMenu();

    void updatePageNo() override;
    void updateArrows() override;
    void goNextPage();
    void goPreviousPage();

    void dropdownYes() override;
    void dropdownNo() override;

    // "ITEM 7" and the banner's "TAKE ITEM 7?".
    static std::string itemText(int item);
    static std::string questionText(int item);

    SlidingMenuGrid* getGrid() const { return grid_; }
    // The question banner while it is down, else null.
    DropdownUI* getBanner() const;
    PixelatedLabel* getTitle() const { return title_; }
    PixelatedLabel* getPageLabel() const { return pageLabel_; }
    PixelatedLabel* getAnswerLabel() const { return answerLabel_; }
    engine::Menu* getNextArrow() const { return nextArrow_; }
    engine::Menu* getPreviousArrow() const { return previousArrow_; }
    // The card last asked about; 0 before the first.
    int getChosenItem() const { return chosenItem_; }

private:
    void addGrid();
    void addArrows();
    void addLabels();
    void onItem(engine::Ref* sender);
    void onNextArrow(engine::Ref* sender);
    void onPreviousArrow(engine::Ref* sender);
    void showAnswer(const std::string& verb);
    void setControlsEnabled(bool enabled);
    int pageTotal() const;

    // All children of the popup.
    SlidingMenuGrid* grid_ = nullptr;
    engine::Menu* nextArrow_ = nullptr;
    engine::Menu* previousArrow_ = nullptr;
    PixelatedLabel* title_ = nullptr;
    PixelatedLabel* pageLabel_ = nullptr;
    PixelatedLabel* answerLabel_ = nullptr;
    int chosenItem_ = 0;
};

} // namespace app
