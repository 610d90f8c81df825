#pragma once

#include "GameService.h"
#include "Storage.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace gftest {

// A fresh directory under the system's temporary directory, removed at the
// end; readable by others, so a cluster run as another user can live in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The address of this test program's PostgreSQL cluster, started on first
// use and stopped when the program ends. Fails the test when no cluster can
// be started: a missing PostgreSQL is an error, not a skip.
std::string postgresUrl();

// Empty storage on a back end: "sqlite" in `dir`, or "postgresql" with the
// cluster's tables dropped first.
std::unique_ptr<gfserver::Storage> freshStorage(const std::string& backend, const std::filesystem::path& dir);

// A saved city as the game uploads it: the property list scrambled with the
// save key, in Base64 with a line feed every 72 characters and "," for "+".
std::string saveText(const std::string& plist, int key = gfserver::Settings{}.saveScrambleKey);
// A small city whose gift day is `giftDay` (no gift: 0), padded to `size`
// bytes so large cities can be made too.
std::string cityPlist(long long giftDay, std::size_t size = 0);
// The header JSON the game sends, formatted as cJSON prints it.
std::string header(const std::string& data, const std::string& coinEarned = "100", const std::string& buxEarned = "1");

// A blocking POST over loopback; the status and the body of the reply
// (status 0 when the connection failed).
std::pair<int, std::string> post(unsigned short port, const std::string& path, const std::string& body,
                                 const std::string& token = {});

} // namespace gftest
