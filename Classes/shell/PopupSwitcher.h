#pragma once

#include <set>

namespace engine {
class Node;
class Ref;
} // namespace engine

class PopupUIBaseDelegate;

// The city screen's popup switch: one popup at a time on the city layer at
// z 6, the UI page it shows, the 0.1 s guard against a second switch, and
// handing the screen back when a popup goes. The city layer owns one and
// answers the few questions the switch asks of it through Screen.
class PopupSwitcher {
public:
    static constexpr int POPUP_Z = 6;
    static constexpr int BANNER_TAG = 401;
    static constexpr int SECOND_LEVEL_TAGS[2] = {46, 45};
    static constexpr float GUARD_SECONDS = 0.1f;

    // What the switch needs of the city screen.
    class Screen {
    public:
        virtual ~Screen() = default;
        // The city layer the popups go on.
        virtual engine::Node* popupParent() = 0;
        virtual PopupUIBaseDelegate* popupDelegate() = 0;
        // The gameUIPopUp flag: a popup or modal step owns the screen.
        virtual bool isBusy() const = 0;
        virtual void setBusy(bool busy) = 0;
        virtual void enableTouch() = 0;
        virtual void disableTouch() = 0;
    };

    explicit PopupSwitcher(Screen& screen) : screen(screen) {}

    // Closes the open popup and opens the id's screen with the object; see
    // PopupSwitchTable for what each id shows. An id whose screen is not
    // built changes nothing; an id the table does not list leaves the city
    // with no popup.
    void switchPopupLayers(int id, engine::Ref* object);
    void switchedPopupToFalse() { guard = false; }
    bool isGuarded() const { return guard; }
    // Closes the open popup without its own close steps.
    void forceClosePopupLayer();
    // The open popup has closed itself (or is closed by the gallery toggle).
    void didClosePopupUI();

    engine::Node* getPopupLayer() const { return popupLayer; }
    void setPopupLayer(engine::Node* popup) { popupLayer = popup; }

    // Set while the daily animal packet opens; chooses the packet's art.
    bool openingDailyPetPacket = false;

    // The ids already reported as not built (each is logged once).
    const std::set<int>& unbuiltIdsLogged() const { return loggedUnbuilt; }
    // The packet picture of id 23 for the season and the daily packet.
    static const char* heartPacketPicture(int season, bool dailyPetPacket);

private:
    void handBack();
    void closeBanner();

    Screen& screen;
    engine::Node* popupLayer = nullptr; // a child of the city layer
    bool guard = false;
    std::set<int> loggedUnbuilt;
};
