/*
 * Holds settings as text in a map and carries them to and from an XML file. The first getInstance
 * call builds the single store, whose constructor loads the file; after that getters and setters
 * touch only the map. Setters and removeKey mark the store dirty, and flush rewrites the whole
 * file when that mark is set. Texts that XML would alter take a detour through base64 on the way
 * out, and readText undoes it on the way in, so the two sides must agree on the attribute names.
 */
#include "engine/services/UserDefault.h"

#include "engine/base/String.h"
#include "engine/services/FileUtils.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace engine {

namespace {

const char* kRoot = "userDefaults";

template <typename T>
std::string shortestText(T value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating NUL, so the end has to come from result.ptr.
    return std::string(buffer, result.ptr);
}

// XML cannot carry NUL, folds "\r\n" into "\n" and turns line breaks and
// tabs in attributes into blanks; texts with such characters are written in
// base64 instead, marked by the attribute's name.
bool needsEncoding(const std::string& text, bool inAttribute)
{
    // The bytes must be unsigned: as signed chars, UTF-8 bytes from 0x80 up would be negative,
    // count as below 0x20 and send every non-ASCII text to base64.
    for (unsigned char c : text) {
        if (c < 0x20 && (inAttribute || (c != '\n' && c != '\t'))) {
            return true;
        }
    }
    return false;
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns each three bytes into four characters of six bits. A rest of one or two bytes is filled
// with zero bits and padded: "A" (0x41) gives the indexes 16 and 16, so "QQ==", and "AB" gives
// "QUI=".
std::string encodeBase64(const std::string& bytes)
{
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[n >> 18];
        out += kBase64[(n >> 12) & 63];
        out += kBase64[(n >> 6) & 63];
        out += kBase64[n & 63];
    }
    if (i < bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        out += kBase64[n >> 18];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Collects six bits per character and emits a byte whenever eight are there. For "QQ==" the buffer
// holds 16 * 64 + 16 = 1040 after two characters; shifted right by the 4 spare bits that is 65,
// "A". Spare bits at the end are dropped.
std::string decodeBase64(const std::string& text)
{
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        const char* at = std::strchr(kBase64, c);
        // strchr also finds the terminating NUL of the alphabet, so a NUL character needs its own
        // test or it would decode as index 64.
        if (c == '\0' || !at) {
            continue; // padding, whitespace or junk
        }
        buffer = (buffer << 6) | static_cast<unsigned>(at - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

// A key sits in an attribute whose name tells whether it is encoded. A value sits in the element's
// text, and there the mere presence of the encodedName attribute marks base64; plainName is not
// used, so load passes null for it.
std::string readText(const pugi::xml_node& entry, const char* plainName, const char* encodedName, bool attribute)
{
    if (attribute) {
        if (pugi::xml_attribute encoded = entry.attribute(encodedName)) {
            return decodeBase64(encoded.value());
        }
        return entry.attribute(plainName).value();
    }
    std::string text = entry.text().get();
    return entry.attribute(encodedName) ? decodeBase64(text) : text;
}

} // namespace

std::unique_ptr<UserDefault>& UserDefault::slot()
{
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

UserDefault& UserDefault::getInstance()
{
    auto& instance = slot();
    if (!instance) {
        instance.reset(new UserDefault(FileUtils::getInstance().getWritablePath() + FILE_NAME));
    }
    return *instance;
}

void UserDefault::purgeSharedUserDefault()
{
    // Destroying the store runs its destructor, which flushes. References obtained from
    // getInstance earlier are dangling afterwards.
    slot().reset();
}

UserDefault::UserDefault(std::string path) : path_(std::move(path))
{
    load();
}

UserDefault::~UserDefault()
{
    flush();
}

void UserDefault::load()
{
    std::error_code error;
    // The error_code overloads keep file system trouble from throwing; a missing file simply
    // leaves the store empty.
    if (!std::filesystem::exists(path_, error)) {
        return;
    }
    pugi::xml_document document;
    // Without parse_ws_pcdata_single a value made only of blanks would be dropped by the parser
    // and come back empty.
    pugi::xml_parse_result parsed = document.load_file(path_.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    pugi::xml_node root = document.child(kRoot);
    if (!parsed || !root) {
        std::fprintf(stderr, "UserDefault: %s is unreadable (%s); starting empty, the old file kept as .corrupt\n",
                     path_.c_str(), parsed ? "no settings in it" : parsed.description());
        // Moving the file away keeps its contents from being overwritten by the next flush.
        std::filesystem::rename(path_, path_ + ".corrupt", error);
        return;
    }
    for (pugi::xml_node entry : root.children("entry")) {
        if (entry.attribute("key") || entry.attribute("key64")) {
            // Writes to the map directly, not through set, so a freshly loaded store is not dirty.
            // If a key occurs twice, the later entry wins.
            values_[readText(entry, "key", "key64", true)] = readText(entry, nullptr, "base64", false);
        }
    }
}

void UserDefault::reset()
{
    values_.clear();
    // Clearing the mark keeps the destructor's flush from creating the file again.
    dirty_ = false;
    std::error_code error;
    std::filesystem::remove(path_, error);
}

bool UserDefault::hasKey(const std::string& key) const
{
    return values_.count(key) != 0;
}

void UserDefault::removeKey(const std::string& key)
{
    if (values_.erase(key)) {
        dirty_ = true;
    }
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    // Accepts the text of setBoolForKey as well as numbers: "1" and "-2" are true, while "false",
    // "0" and an empty text give 0 and so false.
    return it->second == "true" || std::atoi(it->second.c_str()) != 0;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const
{
    auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    return intFromText(it->second);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const
{
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const
{
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : std::strtod(it->second.c_str(), nullptr);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const
{
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void UserDefault::set(const std::string& key, std::string value)
{
    auto it = values_.find(key);
    // Storing an equal value leaves dirty_ alone, so repeated setters cause no needless file
    // write.
    if (it != values_.end() && it->second == value) {
        return;
    }
    values_[key] = std::move(value);
    dirty_ = true;
}

void UserDefault::setBoolForKey(const std::string& key, bool value)
{
    set(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const std::string& key, int value)
{
    set(key, std::to_string(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value)
{
    set(key, shortestText(value));
}

void UserDefault::setDoubleForKey(const std::string& key, double value)
{
    set(key, shortestText(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value)
{
    set(key, value);
}

bool UserDefault::flush()
{
    if (!dirty_) {
        return true;
    }
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(kRoot);
    // The map iterates in key order, so equal contents give an equal file whatever the order of
    // the setters.
    for (const auto& [key, value] : values_) {
        pugi::xml_node entry = root.append_child("entry");
        if (needsEncoding(key, true)) {
            entry.append_attribute("key64") = encodeBase64(key).c_str();
        } else {
            entry.append_attribute("key") = key.c_str();
        }
        if (needsEncoding(value, false)) {
            // The reader looks only for the attribute, not at its "1".
            entry.append_attribute("base64") = "1";
            entry.text().set(encodeBase64(value).c_str());
        } else {
            entry.text().set(value.c_str());
        }
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    std::error_code error;
    // The error is ignored here because a directory that is still missing makes the write below
    // fail.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    if (!FileUtils::writeFileAtomically(path_, out.str())) {
        return false;
    }
    // Cleared only after a successful write, so after a failure the next flush tries again.
    dirty_ = false;
    return true;
}

} // namespace engine
