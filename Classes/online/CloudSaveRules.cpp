/*
 * Converts and checks what passes between the game and its cloud save server, without doing any
 * network or file access itself. Saves travel as base64 text in a JSON reply, and checkLoadReply
 * takes such a reply apart: size, JSON, id, members, hash and length are tested before anything is
 * decoded, and the first failure sets the reason and returns. isReadableSave can then tell whether
 * decoded bytes parse as a save. Strings are copied out of the JSON tree, because the tree is
 * freed when its owning pointer goes out of scope.
 */
#include "online/CloudSaveRules.h"

#include "state/EncryptXOR.h"
#include "state/Plist.h"
#include "state/SharedData.h"

#include <boost/beast/core/detail/base64.hpp>
#include <boost/uuid/detail/md5.hpp>
#include <cjson/cJSON.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace cloud {

namespace {

namespace base64 = boost::beast::detail::base64;

// Characters per line of save text. The decoder drops line breaks wherever they stand, so it does
// not depend on this length.
constexpr std::size_t LINE = 72;

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

Json parseObject(std::string_view text)
{
    // Parsing by length matters because a string_view need not end in a null character.
    Json root(cJSON_ParseWithLength(text.data(), text.size()), &cJSON_Delete);
    if (root && !cJSON_IsObject(root.get())) {
        root.reset();
    }
    return root;
}

// The string member `key`, or nullopt when it is missing or not a string.
std::optional<std::string> stringMember(const cJSON* object, const char* key)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    // cJSON_IsString is false for a null item, so a missing key ends here too.
    if (!cJSON_IsString(item) || !item->valuestring) {
        return std::nullopt;
    }
    return std::string(item->valuestring);
}

// A whole decimal number of the text, nothing else around it.
std::optional<long long> wholeNumber(const std::string& text)
{
    // Eighteen characters always fit a long long, so strtoll below cannot overflow.
    if (text.empty() || text.size() > 18) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A minus is accepted only in front and only with something after it.
        if (!(c >= '0' && c <= '9') && !(i == 0 && c == '-' && text.size() > 1)) {
            return std::nullopt;
        }
    }
    return std::strtoll(text.c_str(), nullptr, 10);
}

} // namespace

std::string encodeSaveText(std::string_view bytes)
{
    std::string flat(base64::encoded_size(bytes.size()), '\0');
    flat.resize(base64::encode(flat.data(), bytes.data(), bytes.size()));
    std::string out;
    out.reserve(flat.size() + flat.size() / LINE);
    // For example, 100 bytes encode to 136 characters, written as lines of 72 and 64 with no break
    // at the end.
    for (std::size_t at = 0; at < flat.size(); at += LINE) {
        if (at > 0) {
            out += '\n';
        }
        out.append(flat, at, LINE);
    }
    // The comma stands in for "+" in save text; decodeSaveText must swap it back before decoding.
    for (char& c : out) {
        if (c == '+') {
            c = ',';
        }
    }
    return out;
}

std::optional<std::string> decodeSaveText(std::string_view text)
{
    std::string flat;
    flat.reserve(text.size());
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            continue;
        }
        flat += c == ',' ? '+' : c;
    }
    // Padded base64 comes in groups of four, counted after the line breaks are gone. Empty text is
    // refused as well.
    if (flat.empty() || flat.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out(base64::decoded_size(flat.size()), '\0');
    // The padding is not counted in read: "QUI=" gives 2 bytes written and 3 characters read,
    // leaving one "=" for the test below.
    auto [written, read] = base64::decode(out.data(), flat.data(), flat.size());
    // The decoder stops at the first character outside the alphabet: only
    // up to two "=" may follow.
    if (flat.size() - read > 2 || flat.find_first_not_of('=', read) != std::string::npos) {
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

std::string md5Hex(std::string_view text)
{
    boost::uuids::detail::md5 hash;
    hash.process_bytes(text.data(), text.size());
    boost::uuids::detail::md5::digest_type digest;
    hash.get_digest(digest);
    // The digest's words hold the bytes most significant first.
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Shifting from the top byte down keeps that order: a word 0x0a1b2c3d is written as
    // "0a1b2c3d".
    for (unsigned word : digest) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            const unsigned byte = (word >> shift) & 0xFF;
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

// A default stream keeps six significant digits, so 1234567 becomes "1.23457e+06".
std::string streamDouble(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Numbers go in as JSON strings, the lengths included; checkLoadReply likewise expects "serverLen"
// to be a string.
std::string headerJson(long long buxEarned, long long buxSpent, double coinEarned, double coinSpent,
                       std::size_t dataLen)
{
    Json root(cJSON_CreateObject(), &cJSON_Delete);
    cJSON_AddStringToObject(root.get(), "buxEarned", std::to_string(buxEarned).c_str());
    cJSON_AddStringToObject(root.get(), "buxSpent", std::to_string(buxSpent).c_str());
    cJSON_AddStringToObject(root.get(), "coinEarned", streamDouble(coinEarned).c_str());
    cJSON_AddStringToObject(root.get(), "coinSpent", streamDouble(coinSpent).c_str());
    cJSON_AddStringToObject(root.get(), "dataLen", std::to_string(dataLen).c_str());
    cJSON_AddStringToObject(root.get(), "serverLen", "0");
    char* printed = cJSON_Print(root.get());
    std::string out = printed ? printed : "";
    // The printed text is allocated by cJSON and has to be released through it once copied.
    cJSON_free(printed);
    return out;
}

// Parts compare as numbers of any length: in "1.10" against "1.9" the part "10" has more digits
// than "9", so the first is newer. A missing part, a zero and a part with a non-digit all become
// empty, so "1" equals "1.0".
int compareVersions(std::string_view a, std::string_view b)
{
    // One part: its digits without leading zeros, so that any length compares.
    auto nextPart = [](std::string_view& rest) {
        const std::size_t dot = rest.find('.');
        std::string_view part = rest.substr(0, dot);
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
        for (char c : part) {
            if (c < '0' || c > '9') {
                return std::string_view();
            }
        }
        while (!part.empty() && part.front() == '0') {
            part.remove_prefix(1);
        }
        return part;
    };
    while (!a.empty() || !b.empty()) {
        const std::string_view x = nextPart(a);
        const std::string_view y = nextPart(b);
        if (x.size() != y.size()) {
            return x.size() < y.size() ? -1 : 1;
        }
        if (const int order = x.compare(y); order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    return 0;
}

bool isVersionMatch(std::string_view server, std::string_view local)
{
    // A server version that is empty, equal or older matches; only a newer one does not.
    return server.empty() || compareVersions(server, local) <= 0;
}

bool isValidId(std::string_view id)
{
    if (id.empty() || id.size() > 64) {
        return false;
    }
    for (char c : id) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                        c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

LoadReply checkLoadReply(std::string_view reply, std::string_view expectedHash)
{
    LoadReply out;
    if (reply.size() > MAX_REPLY_BYTES) {
        out.why = "reply too long";
        return out;
    }
    Json root = parseObject(reply);
    if (!root) {
        out.why = "not a JSON object";
        return out;
    }
    const auto id = stringMember(root.get(), "_id");
    if (!id) {
        out.why = "no \"_id\"";
        return out;
    }
    // These ids carry no city, just a version, and under "_vers" where a city reply uses "vers". A
    // missing one becomes empty, which isVersionMatch accepts.
    if (*id == "-1" || *id == "1") {
        out.kind = LoadReply::Kind::VersionOnly;
        out.version = stringMember(root.get(), "_vers").value_or("");
        return out;
    }
    const auto data = stringMember(root.get(), "data");
    const auto hash = stringMember(root.get(), "hash");
    const cJSON* header = cJSON_GetObjectItemCaseSensitive(root.get(), "header");
    const auto serverLen = cJSON_IsObject(header) ? stringMember(header, "serverLen") : std::nullopt;
    const auto version = stringMember(root.get(), "vers");
    if (!data || !hash || !serverLen || !version) {
        out.why = "a member is missing";
        return out;
    }
    // Compared as plain text, so letter case counts; md5Hex writes lower-case digits.
    if (*hash != expectedHash) {
        out.why = "wrong hash";
        return out;
    }
    const auto length = wholeNumber(*serverLen);
    // The length is that of the text as received, line breaks included, not of the decoded bytes.
    // The sign is tested before the cast, which would turn a negative into a huge number.
    if (!length || *length < 0 || static_cast<unsigned long long>(*length) != data->size()) {
        out.why = "\"serverLen\" is not the length of \"data\"";
        return out;
    }
    // Tested before decoding, since this marker stands in place of save text; the hash and length
    // must still have matched.
    if (*data == NO_DATA) {
        out.kind = LoadReply::Kind::NoCity;
        out.version = *version;
        return out;
    }
    auto bytes = decodeSaveText(*data);
    if (!bytes) {
        out.why = "\"data\" is not save text";
        return out;
    }
    out.kind = LoadReply::Kind::City;
    out.version = *version;
    out.save = std::move(*bytes);
    return out;
}

bool isReadableSave(std::string_view fileBytes)
{
    if (fileBytes.empty()) {
        return false;
    }
    // Works on a copy, because scrambling changes the bytes in place and the caller's view is
    // read-only.
    std::vector<char> text(fileBytes.begin(), fileBytes.end());
    EncryptXOR::scrambleAt(text.data(), text.size(), 0, SharedData::encryptionKey);
    try {
        PlistDictionary map;
        Plist::readPlist(text.data(), static_cast<long long>(text.size()), map);
        // A save that parses to an empty dictionary counts as unreadable, just like one that makes
        // the parser throw.
        return !map.empty();
    } catch (...) {
        return false;
    }
}

std::optional<long long> parseServerTime(std::string_view reply)
{
    Json root = parseObject(reply);
    if (!root) {
        return std::nullopt;
    }
    const auto id = stringMember(root.get(), "_id");
    const auto message = stringMember(root.get(), "_message");
    // An id of "-1" means no time was given, even if a message is present.
    if (!id || *id == "-1" || !message) {
        return std::nullopt;
    }
    const auto seconds = wholeNumber(*message);
    if (!seconds || *seconds < 0) {
        return std::nullopt;
    }
    return seconds;
}

bool saveAccepted(std::string_view reply)
{
    Json root = parseObject(reply);
    const auto id = root ? stringMember(root.get(), "_id") : std::nullopt;
    // The id must be the string "1"; a JSON number 1 is not accepted.
    return id && *id == "1";
}

} // namespace cloud
