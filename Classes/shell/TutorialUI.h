#pragma once

#include "ui/BackButtonHandlerNode.h"

namespace engine {
class Menu;
class Ref;
} // namespace engine

class MainGameLayer;

// A narrator box of the first-run tutorial: the step's text in the tutorial
// box at the top of the screen, the narrator's face and mouth beside it, and
// for the boxes the player reads a Next button that shows 2.5 s after the
// box, so that the text is read before it is dismissed.
class TutorialUI : public Quillmarsh::BackButtonHandlerNode {
public:
    static constexpr int kNextMenuTag = 104;
    static constexpr int kNextMenuZ = 99;
    static constexpr int kButtonTag = 15;
    static constexpr float kSlideDistance = 120.0f;
    static constexpr float kNextDelay = 2.5f;

    // The box of `step`, with a Next button when asked; `layer` is the city
    // screen its Next acts on. The caller adds it.
    static TutorialUI* createTutorialText(int step, bool showNext, MainGameLayer* layer);

    int getStep() const { return step_; }
    engine::Menu* getNextMenu() const { return nextMenu_; }
    // The box's text, translated.
    static std::string getTutorialText(int step);

    // The Next: the step's own action (TutorialRules::nextOf).
    void Close(engine::Ref* sender);
    void RemoveSelf();
    void CloseAlertPopup();
    void EnableYesButton();
    void DisableYesButton();
    void onBackTap() override;

private:
    bool initTutorialText(int step, bool showNext, MainGameLayer* layer);
    void addNextButton(float right, float top);
    void addNarrator(float left, float top);

    int step_ = 0;
    engine::Menu* nextMenu_ = nullptr; // a child
    MainGameLayer* layer_ = nullptr;   // the parent screen, not retained
};
