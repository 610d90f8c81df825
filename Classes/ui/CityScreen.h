#pragma once

#include "engine/base/Geometry.h"
#include "ui/PopupId.h"

namespace engine {
class Node;
class Ref;
} // namespace engine

class Human;

// What a popup or a cell may ask of the city screen. A popup is handed it
// when it opens, a cell by whoever asks it to show a placement; neither
// reaches up to the city screen by a global.
class CityScreen {
public:
    // Tags and z orders of what popups put on the city layer.
    static constexpr int kPopupZ = 6;
    static constexpr int kSecondLevelTag = 46;
    static constexpr int kSpliceScreenTag = 45;
    static constexpr int kBannerZ = 31;
    static constexpr int kGeneralAlertZ = 32;
    // The question or arrival banner.
    static constexpr int kQuestionTag = 401;
    static constexpr int kNoticeTag = 405;
    static constexpr int kLandWatchMenuTag = 601;
    // The tutorial hand's action, on the city layer or on a popup.
    static constexpr int kTutorialActionTag = 1600;
    // The not-enough codes, which are also their banners' tags.
    static constexpr int kNotEnoughCoins = 3333;
    static constexpr int kNotEnoughZenium = 3334;
    static constexpr int kNotEnoughLand = 3335;
    static constexpr int kNotEnoughMuzenium = 3336;

    virtual ~CityScreen() = default;

    // The city layer, which banners and second-level screens go on.
    virtual engine::Node* cityLayer() = 0;
    // The world layer with the cells; null before the city is built.
    virtual engine::Node* worldLayer() = 0;
    // The open popup, or null.
    virtual engine::Node* getPopupLayer() const = 0;
    // The map place the player chose last: the cell tapped, or where a
    // placement's preview stands.
    virtual engine::Point chosenLocation() const = 0;

    // Closes the open popup and opens the id's screen with the object.
    virtual void switchPopupLayers(PopupId id, engine::Ref* object) = 0;
    // The open popup has gone by other means than its own close.
    virtual void removeGameUIPopUp() = 0;
    // The gallery hot spot: opens the jobs gallery, or closes a gallery.
    virtual void showGallery(engine::Ref* sender) = 0;
    // Recomputes which cells show for the world's scale.
    virtual void callBlockUpdateTerrainVisibility() = 0;
    virtual void setDisableTouchForTerrain(bool disable) = 0;
    // Clears the switch guard, so that a popup may switch at once.
    virtual void switchedPopupToFalse() = 0;

    // The "CONFIRM BUILD LOCATION" banner of a placement.
    virtual void AddBuildingConfirmation(int unused) = 0;
    // Banners: not enough of a currency or land, a Zenium price asked.
    virtual void notEnoughAlert(int code) = 0;
    virtual void addZeniumMessage(int kind, int amount) = 0;
    // The panel over the open popup that explains a currency (a not-enough
    // code), closed by its own button.
    virtual void showExplaination(int code) = 0;

    // Clone events: a discovery card closed, the next queued clone, the
    // records of a discovery and its free workplace.
    virtual void addAlertMessage(int job) = 0;
    virtual void checkQueueEvent(int kind) = 0;
    virtual void unlockJobAndSplice(int job, Human* clone) = 0;
    virtual void unlockOrScheduleBuilding(int job, bool showBanner, bool schedule) = 0;

    // A special job earned or bought: announced, recorded and shown.
    virtual void unlockSpecialJob(int job) = 0;
    // The building page's heart actions: the icon of a timed event started
    // there, and the next heart packet opened as the daily pet's.
    virtual void createSpecialEventIcon(int kind) = 0;
    virtual void setOpeningDailyPetPacket(bool opening) = 0;
    // The news bar along the bottom shown, or hidden with its story.
    virtual void showNewsBar(bool shown) = 0;

    // The land level-up: `delay` seconds later the city's celebration, at
    // whose end the level-up packet opens.
    virtual void runLevelUpAnimation(float delay) = 0;
    // The observatory: the city's next background (nothing in winter).
    virtual void toggleBackground() = 0;
    // The spirit counter on the head-up display shown or hidden.
    virtual void toggleSpiritWatch() = 0;
    // The mine's find announced; the world layer's pointing hand put away
    // for a hand on a page.
    virtual void addZeniumGainMessage(int amount) = 0;
    virtual void disableWorldHand() = 0;

    // The first-run tutorial: the current step's box, the step done (the
    // player did what the box asked), the box cleared, and the splicing
    // lab's own boxes (101 to 103).
    virtual void addTutorial() = 0;
    virtual void doTutorial() = 0;
    virtual void clearTutorial() = 0;
    virtual void addSpliceTutorial(int step) = 0;
    // The settings: the city's playlist started (it plays only while the
    // music setting is on) or stopped with its pending step.
    virtual void startBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
};
