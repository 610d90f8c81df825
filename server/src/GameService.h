#pragma once

#include "Settings.h"
#include "Storage.h"

#include <functional>
#include <string>

namespace gfserver {

// The path of the game's main script, of its gift look-up, and of the
// account service that stands in for the social network's log-in.
inline constexpr const char* INDEX_PATH = "/ZenaraAndroidLive/index.php";
inline constexpr const char* GIFT_PATH = "/ZenaraAndroidLive/GiftDeposit.php";
inline constexpr const char* ACCOUNT_PATH = "/glimmerfolk/account";
// The request header that carries the session token, outside the form body.
inline constexpr const char* SESSION_HEADER = "X-Glimmerfolk-Session";

struct Request {
    std::string path;
    std::string body;
    std::string sessionToken;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
};

// Every route of the game server, without the network: a request in, its
// reply out. Failures are the protocol's own failure replies, never an
// exception.
class GameService {
public:
    GameService(Settings settings, Storage& storage);

    Response handle(const Request& request);
    // Tests set the clock; the server uses the system's.
    void setClock(std::function<long long()> now) { now_ = std::move(now); }

    // The reply to a body that could not even be read (too large, cut off)
    // on the given path.
    static Response failureFor(const std::string& path);

private:
    Response index(const Request& request);
    Response gift(const Request& request);
    Response account(const Request& request);

    std::string load(const std::string& body, const std::string& player);
    std::string save(const std::string& body, const std::string& player);
    std::string serverTime(const std::string& body);
    std::string friendsWithCity(const std::string& body, const std::string& player);
    std::string propose(const std::string& body, const std::string& player);
    std::string respond(const std::string& func, const std::string& body, const std::string& player);
    std::string mailbox(const std::string& body, const std::string& player);

    // The logged-in account of a request, or "" without a valid session.
    std::string sessionPlayer(const Request& request);
    bool mayVisit(const std::string& player, const std::string& uid);

    Settings settings_;
    Storage& storage_;
    std::string expectedHash_;
    std::function<long long()> now_;
};

} // namespace gfserver
