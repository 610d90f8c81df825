#pragma once

#include <functional>

class fbDelegate;

// The game server's save system, as far as the offline road needs it: the
// reachability check, cancelling a cloud load, the save on the way to the
// background and opening the Facebook log-in. The cloud protocol itself
// plugs in later through SaveSystem's CloudSaves.
class ServerSaveSystem {
public:
    static ServerSaveSystem* instance();

    // A blocking reachability check of the game server. When it fails,
    // "dropOffline" is posted and the weak-connection message box shown.
    static bool hasConnectivityWithFailDisplay();
    // What the check asks; tests put their own answer here (null restores
    // the blocking request).
    static void setConnectivityProbe(std::function<bool()> probe);

    void cancelLoad() { loadCancelled_ = true; }
    bool isLoadCancelled() const { return loadCancelled_; }

    // Writes the local save; the upload to the game server belongs to the
    // cloud saves, which are not part of this build.
    void saveToDB();
    // Makes the receiver Facebook's and opens the log-in.
    void forceOpenLogIn(fbDelegate* receiver);

private:
    ServerSaveSystem() = default;
    bool loadCancelled_ = false;
};
