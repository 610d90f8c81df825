#pragma once

#include "online/PopupFacebookDelegate.h"

#include <functional>

namespace engine {
class Menu;
class MenuItemToggle;
class Node;
class Ref;
} // namespace engine
class LanguageSelectHandler;

// The notifications and settings screen (popup 11, from the Town Hall's
// settings button): yes/no switches for the splicing and building
// notifications, reduced animations, online play, music and sound effects,
// the language picker and the player's ids. What a switch shows and writes
// is SettingsRules'; the screen applies it to the city at once.
class NotificationMenu : public PopupFacebookDelegate {
public:
    static constexpr int kSwitchMenuZ = 9;
    // The switches' menu and the language button, for tests.
    static constexpr int kSwitchMenuTag = 7101;
    static constexpr int kLanguageMenuTag = 7102;
    static constexpr int kIdLineTag = 7103;
    static constexpr float kEnableDelay = 3.0f;

    // Online play as far as this screen needs it; the online row shows only
    // once it is installed (the log-in of the online screens installs it).
    struct OnlinePlay {
        std::function<bool()> enabled;
        std::function<void(NotificationMenu* screen)> logIn;
        std::function<void()> logOut;
        // Back to the loading screen with the saved session.
        std::function<void()> restartOnline;
        // The city's online-status label, once the screen closes.
        std::function<void()> statusChanged;
    };
    static void setOnlinePlay(OnlinePlay online);
    static bool showsOnlineRow();

    static NotificationMenu* createPopup(int type, bool showBack, PopupUIBaseDelegate* delegate);
    using PopupUIBase::initPopup;
    bool initPopup(int type, bool showBack, PopupUIBaseDelegate* delegate) override;

    void toogleButton(engine::Ref* toggle);
    void setInitialSelectedStateForToggleButton(engine::MenuItemToggle* toggle);
    static std::string getTextForButtonIndex(int row);
    void onLanguageSelect(engine::Ref* item);
    void clickedButton(engine::Ref* object);
    void performFBLogIn(engine::MenuItemToggle* toggle);
    void performFBLogOut();
    // Walks the node and its descendants: icons bob again or stop, idle
    // animations stop and walkers go (they come back only with new walks).
    static void setAnimations(engine::Node* node, bool on);
    static bool isIcon(const engine::Node* node);

    void closeSelf() override;
    void backToPrevScreen() override;
    void DisableMenu() override;
    void EnableMenu() override;
    void enableSelf();

    engine::Menu* getSwitchMenu() const { return switchMenu_; }
    engine::MenuItemToggle* switchOfRow(int row) const;
    LanguageSelectHandler* getLanguagePicker() const { return languagePicker_; }
    bool isLocked() const { return locked_; }

    // Joins the popup switch as popup 11.
    static void registerInSwitch();

private:
    void addRow(int row, float y);
    void addIdLine();
    void setTouchable(bool touchable);
    static void setShowsYes(engine::MenuItemToggle* toggle, bool yes);
    static bool showsYes(const engine::MenuItemToggle* toggle);

    engine::Menu* switchMenu_ = nullptr;   // a child
    engine::Menu* languageMenu_ = nullptr; // a child
    LanguageSelectHandler* languagePicker_ = nullptr; // a child while open
    bool locked_ = false;
};
