#pragma once

#include <set>

#include "engine/base/Geometry.h"

#include "ui/PopupId.h"

namespace engine {
class Node;
class Ref;
} // namespace engine

class CityScreen;
class PopupUIBaseDelegate;

// The city screen's popup switch: one popup at a time on the city layer at
// z 6, the UI page it shows, the 0.1 s guard against a second switch, and
// handing the screen back when a popup goes. It keeps no state of its own:
// the city layer holds the open popup, the flags and the guard, and shows
// them to the switch through Screen.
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
        // What the popups are handed: the city screen, and the map place
        // the player chose last.
        virtual CityScreen* cityScreen() = 0;
        virtual engine::Point targetLocation() const = 0;
        // The gameUIPopUp flag: a popup or modal step owns the screen.
        virtual bool isBusy() const = 0;
        virtual void setBusy(bool busy) = 0;
        virtual void enableTouch() = 0;
        virtual void disableTouch() = 0;
        // The open popup, held by the city layer.
        virtual engine::Node* popupLayer() const = 0;
        virtual void setPopupLayer(engine::Node* popup) = 0;
        // The re-entry guard; endGuardLater clears it after GUARD_SECONDS.
        virtual bool isGuarded() const = 0;
        virtual void setGuarded(bool guarded) = 0;
        virtual void endGuardLater() = 0;
        // Set while the daily animal packet opens; chooses the packet's art.
        virtual bool isOpeningDailyPetPacket() const = 0;
        virtual void setOpeningDailyPetPacket(bool opening) = 0;
    };

    explicit PopupSwitcher(Screen& screen) : screen(screen) {}

    // Closes the open popup and opens the id's screen with the object; see
    // PopupSwitchTable for what each id shows. An id whose screen is not
    // built changes nothing; an id the table does not list leaves the city
    // with no popup.
    void switchPopupLayers(PopupId id, engine::Ref* object);
    // Closes the open popup without its own close steps.
    void forceClosePopupLayer();
    // The open popup has closed itself (or is closed by the gallery toggle).
    void didClosePopupUI();

    // The ids already reported as not built (each is logged once a run).
    static const std::set<PopupId>& unbuiltIdsLogged();
    // The packet picture of id 23 for the season and the daily packet.
    static const char* heartPacketPicture(int season, bool dailyPetPacket);

private:
    void handBack();
    void closeBanner();

    Screen& screen;
};
