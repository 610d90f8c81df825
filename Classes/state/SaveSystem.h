#pragma once

#include <functional>
#include <string>
#include <vector>

// What the start-up choice needs of the online code: its server save system
// implements this and installs itself with SaveSystem::setCloudSaves.
class CloudSaves {
public:
    virtual ~CloudSaves() = default;
    // Drops a Facebook session that no longer belongs to the player.
    virtual void checkResetFBSession() = 0;
    // Starts loading the player's city from the game server.
    virtual void loadFromDB() = 0;
};

// Chooses at start-up between the cloud save, the local save and the return
// from a visit, and loads the local save.
class SaveSystem {
public:
    enum class StartPath { Cloud, Local, ReturnFromVisit };

    // The user defaults the choice reads; an account switch is when the
    // cached and the last logged-in uid are both set and differ.
    struct StartFlags {
        bool accountSwitch = false;
        bool loggedIn = false;
        bool tempOffline = false;
        bool visiting = false;
    };

    static SaveSystem* instance();

    // The choice table. Without cloud saves a logged-in, online start takes
    // the path of an offline one.
    static StartPath choose(const StartFlags& flags, bool cloudAvailable);
    static StartFlags readStartFlags();

    StartPath load();
    // Loads the main save, or the daily copy in its place, when either is
    // there, and leaves the "FirstRun" marker saying whether a city was
    // loaded.
    void loadLocally();
    // A main save or a daily copy is in the writable directory.
    static bool cityOnDisk();

    // Not owned; null when the online code is not there.
    void setCloudSaves(CloudSaves* cloud) { cloudSaves = cloud; }
    CloudSaves* getCloudSaves() const { return cloudSaves; }
    // Replaces the running scene by a new loading screen; the shell installs it.
    void setRestartLoadingScreen(std::function<void()> restart) { restartLoadingScreen = std::move(restart); }

    // What a load has to tell the player ("addGeneralAlertWithMessage" is
    // posted at once, for a city screen that is up). While none is, the
    // message is kept until one comes up and takes it.
    void tellPlayer(const std::string& message);
    // The city screen is up: every kept message, oldest first, and none kept.
    std::vector<std::string> cityScreenUp();
    void cityScreenDown() { cityScreenShown = false; }
    // A launch starts with no city screen and nothing to tell: what an
    // earlier run in this process kept (a test's, or one left at the start
    // screen) is not this run's.
    void launched()
    {
        keptMessages.clear();
        cityScreenShown = false;
    }

private:
    SaveSystem() = default;

    std::vector<std::string> keptMessages;
    bool cityScreenShown = false;

    CloudSaves* cloudSaves = nullptr;
    std::function<void()> restartLoadingScreen;
};
