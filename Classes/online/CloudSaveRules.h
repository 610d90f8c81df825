#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the cloud save sends and what it accepts back, without the network:
// the save text, the header, the hash, version and id checks, and the
// checks a load reply must pass before it may touch the local city.
namespace cloud {

// The save text of "no city".
inline constexpr const char* NO_DATA = "no_data_found";

// Base64 of the bytes, a line feed after every 72 output characters, then
// "+" written as ",".
std::string encodeSaveText(std::string_view bytes);
// The bytes of a save text; nullopt when it is not one (a character outside
// the alphabet, a cut-off group, padding in the middle).
std::optional<std::string> decodeSaveText(std::string_view text);

// Lower-case hexadecimal MD5 of the bytes.
std::string md5Hex(std::string_view text);

// A double as an output stream prints it by default (6 significant digits,
// exponent form below 1e-4 and from 1e6 on).
std::string streamDouble(double value);

// The header JSON of a load or save: six strings, one member a line.
std::string headerJson(long long buxEarned, long long buxSpent, double coinEarned, double coinSpent,
                       std::size_t dataLen);

// Dot-separated numbers compared part by part ("1.10" is above "1.9", "1.0"
// equals "1"); a part that is not digits compares as 0. Negative, 0 or
// positive as a is below, equal to or above b.
int compareVersions(std::string_view a, std::string_view b);
// The server's version is at most the game's; an empty one always matches.
bool isVersionMatch(std::string_view server, std::string_view local);

// Player and trade ids: 1 to 64 of [0-9A-Za-z_-]. Anything else is refused
// before a request is built (it would otherwise cut the form body).
bool isValidId(std::string_view id);

// The largest load reply taken: the server's body limit and its JSON around
// it. A longer reply fails the transfer rather than filling memory.
inline constexpr std::size_t MAX_REPLY_BYTES = 40u * 1024u * 1024u;

// What a load reply says, after every check.
struct LoadReply {
    enum class Kind {
        Failed,      // not a reply, or a check failed: nothing changes
        VersionOnly, // "_id" "-1" or "1": the version is kept, the city stays
        NoCity,      // the server holds no city for the player
        City,        // `save` holds the decoded bytes of the server's city
    };
    Kind kind = Kind::Failed;
    std::string version;
    std::string save;
    std::string why; // for the log when Failed
};
LoadReply checkLoadReply(std::string_view reply, std::string_view expectedHash);

// The bytes are a save file this game reads: they unscramble and parse as
// a property list. Any thread. An unreadable save is neither uploaded nor
// put in the place of a readable one.
bool isReadableSave(std::string_view fileBytes);

// The server time of a getdt reply, seconds since 1970; nullopt for a
// failure or a malformed reply.
std::optional<long long> parseServerTime(std::string_view reply);
// The server took the save ("_id" "1").
bool saveAccepted(std::string_view reply);

} // namespace cloud
