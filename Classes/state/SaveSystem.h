#pragma once

#include <functional>
#include <string>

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
    void loadLocally();

    // Not owned; null when the online code is not there.
    void setCloudSaves(CloudSaves* cloud) { cloudSaves = cloud; }
    CloudSaves* getCloudSaves() const { return cloudSaves; }
    // Replaces the running scene by a new loading screen; the shell installs it.
    void setRestartLoadingScreen(std::function<void()> restart) { restartLoadingScreen = std::move(restart); }

private:
    SaveSystem() = default;

    CloudSaves* cloudSaves = nullptr;
    std::function<void()> restartLoadingScreen;
};
