#pragma once

#include "engine/base/Geometry.h"
#include "ui/PopupUIBase.h"

#include <array>
#include <string>

namespace engine {
class LabelTTF;
class Menu;
class Node;
} // namespace engine

// The secret hideout's list of the hidden jobs (popup 14): jobs 227 to 240
// on page 1 and 260 to 264 on page 2, each named once the mission that
// reveals its group is done and green once discovered. The first opening
// has the narrator explain the list in three banners.
class SecretJobInfo : public PopupUIBase {
public:
    static constexpr PopupId kPopupId = PopupId::SecretJobInfo;
    static constexpr int kPages = 2;
    static constexpr int kRows = 14;
    static constexpr int kFirstPageJob = 227;
    static constexpr int kLastFirstPageJob = 240;
    static constexpr int kSecondPageJob = 260;
    static constexpr int kLastSecondPageJob = 264;
    static constexpr int kLastTutorialStep = 4;
    static constexpr int kBannerTag = 401;
    static constexpr int kBannerZ = 31;
    static constexpr int kNarratorBoxTag = 20001;
    static constexpr int kNarratorMouthTag = 20002;
    static constexpr int kLockedOpacity = 150;
    static constexpr const char* kFirstTimeKey = "FirstTimeSecretInfoOpen";

    static SecretJobInfo* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    // Joins the city's popup switch as popup 14.
    static void registerInSwitch();

    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;
    void EnableMenu() override;
    void DisableMenu() override;
    // While the narrator talks the back key waits for its Next.
    void onBackTap() override;

    void goNextPage(engine::Ref* sender = nullptr);
    void goPreviousPage(engine::Ref* sender = nullptr);
    // The narrator's next banner, or the end of the tutorial.
    void tapOk();

    int getCurrentPage() const { return currentPage; }
    int getTutorialStep() const { return tutorialStep; }
    engine::Node* getNarrator() const { return narrator; }
    engine::Menu* getNextPageMenu() const { return nextPageMenu; }
    engine::Menu* getPreviousPageMenu() const { return previousPageMenu; }
    engine::LabelTTF* getPageLabel() const { return pageLabel; }
    // Row k (1 to 14); null before the row is first used.
    engine::LabelTTF* rowLabel(int k) const;

    // Whether a secret job's name may be shown yet (SecretJobRules).
    static bool isJobRevealed(int job);

protected:
    // The narration starts once the list is in the scene, so that its
    // banner, entering after the list, takes the back key before it.
    void onChildEnter() override;

private:
    void generateFirstPage();
    void generateSecondPage();
    // Row k shows the job's name (or "LOCKED") under the running number.
    void setJobRow(int k, int job, bool revealed, const std::string& name);
    engine::LabelTTF* makeRow(int k);
    void updatePageLabel();
    void addTutorial();
    void endTutorial();

    engine::Color3B backgroundColour{255, 255, 255};
    int tutorialStep = 1;
    bool narrationWaits = false;
    int lastTutorialStep = kLastTutorialStep;
    engine::Node* narrator = nullptr; // children
    int rowNumber = 1;
    engine::Menu* nextPageMenu = nullptr;
    engine::Menu* previousPageMenu = nullptr;
    engine::LabelTTF* pageLabel = nullptr;
    int currentPage = 1;
    std::array<engine::LabelTTF*, kRows> rows{};
};
