#pragma once

#include "state/SaveSystem.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
class Ref;
} // namespace engine

class fbDelegate;

// The game's one client of the game server: the requests every online
// feature sends, the cloud copy of the local save, the server clock, the
// version gate, the connectivity check and the glue between the log-in and
// the saved game. Installed as the start-up's CloudSaves only when a server
// is named (constants::cloudServerNamed); without one the game stays on
// the offline road and nothing here sends a request.
class ServerSaveSystem : public CloudSaves {
public:
    using HttpSelector = void (engine::Ref::*)(engine::HttpClient* client, engine::HttpResponse* response);

    static ServerSaveSystem* instance();

    // Turns the cloud road on for the named server (or off for an empty
    // one): the start-up choice gets the cloud saves.
    static void useServer(const std::string& url);

    // --- Requests ---------------------------------------------------------
    // A new POST of the form body (the caller releases it after sending),
    // with its length and form type, and the session header when logged in.
    // The target, when given, is retained until the completion has run.
    static engine::HttpRequest* newPostRequest(const std::string& url, const std::string& body, engine::Ref* target,
                                               HttpSelector selector);
    static void makePostRequest(engine::HttpRequest* request, const std::string& url, const std::string& body,
                                engine::Ref* target, HttpSelector selector);
    // The blocking POST with connect and total time-outs and a bounded
    // reply; "" when the transfer failed or the server answered an error.
    static std::string sendSynchronousRequest(engine::HttpRequest* request);
    static std::string itoa(long long n) { return std::to_string(n); }

    // The session token of the account the player logged in with; sent in
    // the request header, never in a form body. Kept in the user defaults.
    static void setSessionToken(const std::string& token);
    static std::string sessionToken();
    static constexpr const char* SESSION_HEADER = "X-Glimmerfolk-Session";
    static constexpr const char* SESSION_TOKEN_KEY = "sessionToken";

    // --- Cloud save -------------------------------------------------------
    void checkResetFBSession() override;
    void loadFromDB() override;
    // The local save, then the upload on a worker; its answer arrives on
    // the main thread ("Sync Complete!" only once the server took it).
    void saveToDB();
    void validateUserLoginAndConnectivity(const std::string& mode);
    void loadFromDBWithUID(const std::string& uid);
    void savetoDBWithUID(const std::string& uid);
    void onLoadRequestComplete(engine::HttpClient* client, engine::HttpResponse* response);
    void loadCompleted(const std::vector<char>& bytes);
    void loadFailed();
    // Applies a load reply to the save at `path`; true when it wrote a city.
    bool processLoadData(const std::vector<char>& bytes, const std::string& path);
    void loadCompletionBlock();
    void cancelLoad();
    bool isLoadCancelled() const { return loadCancelled_; }

    // A cloud save is being sent; wait for it (tests, the quit) and run
    // what comes after it.
    bool isSaving() const { return saving_; }
    void finishCloudSave();
    // Runs `then` once the cloud save in flight has its answer (at once
    // when there is none), so that a log-out never ends the session under it.
    void afterCloudSave(std::function<void()> then);

    // The encoders of the bodies (see online/CloudSaveRules.h).
    static std::string getCurrentHeaderJSONString(std::size_t dataLen);
    static std::string generateHeaderJSONString(long long buxEarned, long long buxSpent, double coinEarned,
                                                double coinSpent, std::size_t dataLen);
    static void iReplaceSymbols(std::string& text);
    static void iRecoverSymbols(std::string& text);
    static void base64Encode(std::string& text, const std::vector<char>& bytes);
    static std::vector<char> base64Decode(const std::string& text);
    static std::string md5(const std::string& text);

    // --- Server time, version, connectivity -------------------------------
    static long long checkServerDateTime();
    static void checkServerDateTimeWithCallback();
    static bool isVersionMatch();
    static bool hasConnectivity();
    // A blocking reachability check of the game server. When it fails,
    // "dropOffline" is posted and the weak-connection message box shown.
    static bool hasConnectivityWithFailDisplay();
    // What the checks ask; tests put their own answer here (null restores
    // the blocking request).
    static void setConnectivityProbe(std::function<bool()> probe);
    static void displayPoorConnection();
    static void displayTimeOutMessage();

    // --- Log-in and log-out -----------------------------------------------
    void logInFB(fbDelegate* receiver);
    // Makes the receiver the log-in's and opens the log-in.
    void forceOpenLogIn(fbDelegate* receiver);
    void logOutFB(bool withServerSave);
    void processLogout();
    void processLogoutWithoutServerSave();
    // The no-cloud alert's buttons.
    void loginOk(engine::Ref* sender);
    void loginCancel(engine::Ref* sender);

    const std::string& getTmpPath() const { return tmpPath_; }
    void setTmpPath(const std::string& path) { tmpPath_ = path; }

    // The limits of the cloud load and save (off the main thread, so longer
    // than the blocking calls'); tests shorten them.
    struct CloudTimeouts {
        long connectMs;
        long totalMs;
    };
    static CloudTimeouts& cloudTimeouts();

    // Where a city of another account is kept when this one logs in.
    static std::string backupPathFor(const std::string& owner);

private:
    ServerSaveSystem() = default;
    void showSyncComplete();
    void cloudSaveDone(int outcome);

    std::string tmpPath_;
    bool loadCancelled_ = false;
    bool saving_ = false;
    std::thread saver_;
    std::vector<std::function<void()>> afterSave_;
};
