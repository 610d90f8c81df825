#pragma once

#include "ui/BackButtonHandlerNode.h"

#include <string>

namespace engine {
class CallFuncO;
class LayerColor;
class Menu;
class Ref;
class Sprite;
class String;
} // namespace engine

class DropdownUIDelegate;
class PixelatedLabel;
class PopupUIBase;

// The banner that slides down from the top edge: yes/no questions, notices
// that go away by themselves, the not-enough warnings with their get-more
// button, a new building's arrival, a discovered job and the tutorial
// narrator's box. The type picks buttons and text layout, the kind the art.
// The back key means "No".
class DropdownUI : public Quillmarsh::BackButtonHandlerNode {
public:
    // Types with a meaning of their own.
    static constexpr int kTutorialType = 0;
    static constexpr int kQuestionType = 1;
    static constexpr int kArrivalType = 2;
    static constexpr int kCyanNoticeType = 3;
    static constexpr int kLongNoticeType = 4;
    static constexpr int kNoticeType = 5;
    static constexpr int kJobFoundType = 9001;
    static constexpr int kNotEnoughCoinsType = 3333;
    static constexpr int kNotEnoughZeniumType = 3334;
    static constexpr int kNotEnoughLandType = 3335;
    static constexpr int kNotEnoughMuzeniumType = 3336;

    static constexpr int kYesTag = 15;
    static constexpr int kNoTag = 16;
    static constexpr int kButtonZ = 99;

    // How long an auto-dismissing banner stays down; the long notice stays
    // a second more. Both are fixed, so a run of notices never lengthens them.
    static constexpr float kHoldTime = 3.0f;
    static constexpr float kLongNoticeHoldTime = 4.0f;
    static constexpr float kSlideTime = 0.5f;
    static constexpr float kSlideOut = 120.0f;

    static DropdownUI* createDropdownWithText(engine::String* text, int type, int kind, bool autoDismiss,
                                              DropdownUIDelegate* delegate);
    static DropdownUI* createDropdownWithText(const std::string& text, int type, int kind, bool autoDismiss,
                                              DropdownUIDelegate* delegate);
    ~DropdownUI() override;

    virtual bool initDropdownWithText(const std::string& text, int type, int kind, bool autoDismiss,
                                      DropdownUIDelegate* delegate);

    // An installed action answers that side in place of the delegate.
    void updateYesSelector(engine::CallFuncO* action);
    void updateNoSelector(engine::CallFuncO* action);

    void DisableYesButton();
    void EnableYesButton();
    // Also makes the back key do nothing: the player must answer Yes.
    void DisableNoButton();

    void clickedYesButton();
    void clickedNoButton();
    // The popup the banner belongs to (see PopupUIBase::adoptBanner).
    void setOpener(PopupUIBase* opener) { opener_ = opener; }
    PopupUIBase* getOpener() const { return opener_; }
    // Its opener has left: the banner forgets whom it would answer and
    // closes; a press that still reaches it answers nothing.
    void openerGone();
    void onBackTap() override;
    void closeSelf();
    // A banner that enters over an open popup dims what lies under it (the
    // page it speaks about), as the questions of kinds 0 and 2 always do.
    // The tutorial's narration is left as it is: its hand points at what is
    // under it.
    void onEnter() override;
    // Dims the screen under the banner, once.
    void dimScreen();

    int getType() const { return type_; }
    void createNotEnoughButtons(bool withFree);

    engine::Menu* getButtonMenu() const { return buttonMenu_; }
    engine::Sprite* getBackground() const { return background_; }
    PixelatedLabel* getLabel() const { return label_; }
    engine::LayerColor* getDimLayer() const { return dimLayer_; }
    const std::string& getSound() const { return sound_; }
    bool isNoEnabled() const { return noEnabled_; }
    float getHoldTime() const { return holdTime_; }
    engine::Ref* getYesObject() const { return yesObject_; }
    engine::Ref* getNoObject() const { return noObject_; }

    // How far a banner of the type slides down onto the screen.
    static float slideInDistance(int type);
    // The background art of a kind.
    static const char* backgroundPictureForKind(int kind);

private:
    void addLabel(const std::string& text);
    void addButtons();
    void addQuestionButtons();
    void addNextButton();
    void playStoredSound();
    void setButtonVisible(int tag, bool visible);
    void answer(engine::CallFuncO* action, void (DropdownUIDelegate::*delegateAnswer)());

    engine::Menu* buttonMenu_ = nullptr; // a child
    int type_ = 0;
    engine::CallFuncO* yesAction_ = nullptr;
    engine::CallFuncO* noAction_ = nullptr;
    engine::Ref* yesObject_ = nullptr;
    engine::Ref* noObject_ = nullptr;
    std::string sound_;
    bool noEnabled_ = false;
    DropdownUIDelegate* delegate_ = nullptr;
    PopupUIBase* opener_ = nullptr; // holds the banner while set

    float holdTime_ = kHoldTime;
    engine::Sprite* background_ = nullptr; // children
    PixelatedLabel* label_ = nullptr;
    engine::LayerColor* dimLayer_ = nullptr;
};
