#pragma once

namespace engine {

// The game's side of the application lifecycle. The Director delivers these
// on the main thread (see Director::sendLifecycleEvent).
class Application {
public:
    virtual ~Application() = default;
    // Once, when the platform is ready: set up and run the first scene.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace engine
