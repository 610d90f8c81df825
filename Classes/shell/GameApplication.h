#pragma once

#include "engine/scene/Application.h"

class CallFuncTarget;

// The game's application delegate: configures the engine and plays the
// splash at launch, saves and schedules the "come back" reminders on the way
// to the background, and reloads through the loading screen on return.
class GameApplication : public engine::Application {
public:
    // The reminders, in the order they are scheduled.
    struct Reminder {
        const char* key;
        long long delaySeconds;
        const char* text;
    };
    static const Reminder REMINDERS[6];

    GameApplication();
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The launch seeds the random generator from the clock unless the
    // host has fixed the seed itself (a replayable run).
    void setSeedAtLaunch(bool seed) { seedAtLaunch_ = seed; }

    // True when the save was written whole.
    static bool runSaveForBackground();
    static bool shouldNotify();
    // The city is saved when the app quits from the city screen, as when it
    // goes to the background; other screens have nothing to save.
    enum class QuitSave { NotNeeded, Written, Failed };
    static QuitSave saveOnQuit();

    // Made at launch, or at the first return that needs it.
    CallFuncTarget* callFuncTarget();
    float getSavedMusicVolume() const { return savedMusicVolume_; }

private:
    CallFuncTarget* target_ = nullptr; // retained
    float savedMusicVolume_ = 1.0f;
    bool seedAtLaunch_ = true;
};
