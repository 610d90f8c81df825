#pragma once

#include "online/fbDelegate.h"
#include "ui/BackButtonHandlerLayer.h"
#include "shell/NorvellisTermsDelegate.h"

#include <string>

namespace engine {
class Menu;
class Scene;
} // namespace engine

class GFAlertView;
class LanguageSelectHandler;

// The screen between the splash and the city: the publisher's terms on a
// first run, the language picker while no language is chosen, then the
// language catalogue, the sprite sheets, the connectivity and cached-session
// checks, the load of the saved city and the way in ("NEW GAME",
// "CONTINUE", "LOGIN", or the offline and online buttons of a player with a
// cached account). Every way in is confirmed by an alert.
class StartLoadingLayer : public Quillmarsh::BackButtonHandlerLayer, public fbDelegate, public NorvellisTermsDelegate {
public:
    // Alert tags.
    static constexpr int kNewGameTag = 101;
    static constexpr int kLogInTag = 102;
    static constexpr int kContinueTag = 103;
    static constexpr int kOfflineModeTag = 104;
    static constexpr int kOnlineModeTag = 105;
    static constexpr int kExitTag = 6342584;
    // The bottom menu.
    static constexpr int kMenuTag = 7001;

    static engine::Scene* scene();
    static StartLoadingLayer* create();
    ~StartLoadingLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void initHelper();
    void showLanguageSelect();
    void clickedButton(engine::Ref* object);
    static void loadLanguageFile(const std::string& name);
    static void loadSpriteSheets();
    void registerNotifications();
    void addLoginButtons(const std::string& text, void (StartLoadingLayer::*selector)(engine::Ref*));
    void addCloudSaveButtons();

    void tapNewGame(engine::Ref* item);
    void tapContinue(engine::Ref* item);
    void tapLogIn(engine::Ref* item);
    void tapRedButton(engine::Ref* item);
    void tapGreenButton(engine::Ref* item);
    void onAlertTapOk(engine::Ref* object);
    void onAlertTapCancel(engine::Ref* object);

    void proceedLoad();
    void activateTempOffline();
    void openLogin();
    static void activateOffers(bool on);

    void onTermsAccept(bool criteriaMet) override;
    void onFinishCheckCachedSession(engine::Node* node, engine::Ref* data);

    void saveLoaded(engine::Ref* payload);
    void setTimeout(engine::Ref* payload);
    void disablePush(engine::Ref* payload);

    void showShareUI() override {}
    void fbPostSuccess() override {}
    void DisableMenu() override {}
    void refreshGame() override;
    void showDialog() override {}

    void onBackTap() override;
    void showExitConfirmation();
    GFAlertView* getAlertView() const;
    void confirmExit(engine::Ref* object);

    engine::Menu* getBottomMenu() const { return bottomMenu_; }
    bool isLoadHandled() const { return loadHandled_; }
    bool isBackKeyOn() const { return backKeyOn_; }
    const std::string& getCachedUid() const { return cachedUid_; }

private:
    StartLoadingLayer() = default;
    void openAlert(int tag, const std::string& title, const std::string& message);
    void enterCity();
    void releaseBackKeyHandler();
    void startLoad(float dt);
    // CONTINUE was offered for a city on disk that did not load: NEW GAME
    // takes its place.
    void offerNewGameInstead();

    bool loadHandled_ = false;
    // The log-in menu offers CONTINUE for a city on disk.
    bool continueOffered_ = false;
    // The city on disk did not load (its files are kept aside, or could
    // not be and are still there).
    bool cityUnreadable_ = false;
    bool backKeyOn_ = false;
    std::string cachedUid_;
    engine::Menu* bottomMenu_ = nullptr;        // child
    int currentAlertTag_ = 0; // of the last alert opened
    LanguageSelectHandler* languagePicker_ = nullptr; // child while shown
};
