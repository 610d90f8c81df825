#pragma once

#include "engine/base/Geometry.h"
#include "state/Plist.h"

#include <boost/any.hpp>

#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Array;
class Dictionary;
class Node;
class Ref;
class String;
} // namespace engine

class ISerializable;
class MissionSystem;

// Free functions shared by the whole game. The families live in their own
// source files: text (UtilitiesText.cpp), engine containers and value trees
// (UtilitiesContainers.cpp), alert texts and notifications
// (UtilitiesAlerts.cpp), files and preferences (UtilitiesFiles.cpp) and the
// blocking HTTP calls (UtilitiesHttp.cpp).
namespace Utilities {

// ---- Text ----------------------------------------------------------------

// Pieces between separators; empty pieces stay and the rest after the last
// separator is always added ("" gives one empty piece, "a,b," three).
std::vector<std::string> split(const std::string& text, const std::string& separator);
// Pieces read as lines ending in `separator`: empty inner pieces stay, no
// piece follows a trailing separator, "" gives none.
std::vector<std::string> split(const std::string& text, char separator);
std::vector<std::string>& split(const std::string& text, char separator, std::vector<std::string>& out);
std::string join(const std::vector<std::string>& pieces, const std::string& separator);
// Every occurrence, left to right, continuing after each replacement. An
// empty `from` changes nothing.
void replace(std::string& text, const std::string& from, const std::string& to);
// True when no character differs before the shorter of the two ends.
bool hasPrefix(const std::string& a, const std::string& b);
std::string truncate(const std::string& text, std::size_t bytes, const std::string& suffix);
// UTF-8 characters (bytes below 0x80 or from 0xC0).
std::size_t utfstrlen(const std::string& text);
std::string utfsubstr(const std::string& text, std::size_t characters);
std::string utfTruncate(const std::string& text, std::size_t characters, const std::string& suffix);
std::string itoa(int n);
// atoi's reading of a number written as text (table and save keys): leading
// blanks and a sign allowed, reading stops at the first non-digit, 0 for no
// digits; beyond the int range it gives INT_MAX or INT_MIN rather than
// atoi's undefined result.
int intKey(const std::string& text);

// Fills a (translated) format with texts. Only %s, %d, %i, %u and %% are
// understood; each takes the next argument, a directive without argument
// stays as written. A catalogue can therefore never make the game read
// arguments that are not there. Letters after a number are text: in
// "%iu" and "%iMu" they are the currency's sign and stay.
std::string fillFormat(const std::string& format, const std::vector<std::string>& arguments);

// Case conversion through the platform, so that every script is handled. A
// platform that does not answer leaves the text as it was.
void androidCaseChange(std::string& text, bool upper);
void toLower(std::string& text);
// Upper case for "en.mo"; lower case for every other catalogue.
void toUpper(std::string& text);
std::string toUpperCopy(const std::string& text);
std::string toLowerCopy(const std::string& text);

// "key: value\n" per entry of a dictionary of texts, in its order.
std::string toString(engine::Dictionary* dictionary);
// The value tree as XML property-list text.
std::string toString(const PlistDictionary& map);
// The dictionary as indented JSON text; with `intKeys` integer keys are
// written as their decimal text. For debugging.
std::string toString(engine::Dictionary* dictionary, bool intKeys);
void log(engine::Dictionary* dictionary, const std::string& title);

// ---- Time ----------------------------------------------------------------

// The clock's wall time (engine::Clock), in seconds since 1970: whole
// seconds as the C library's time() gives them.
double timeSince1970();
// The same to the microsecond (seconds + microseconds / 1000000).
double getTimeOfDay();
// Whole seconds from `t` (seconds since 1970) to now.
long long getTimeDifferenceTillNow(int t);
// Local time now as "YYYYMMDDTHHMMSS", the form the once-a-day dates are
// kept in, and whether such a text falls on today's local date (any other
// text does not).
std::string localDateTimeNow();
bool isTodayLocally(const std::string& text);

// ---- Points (UtilitiesPoints.cpp) ---------------------------------------
// The helpers that make or change nodes are in ui/UtilitiesNodes.h.

bool pointEqualToPoint(const engine::Point& a, const engine::Point& b);
engine::Point getCenterScreenPoint();

// ---- Engine dictionaries and arrays --------------------------------------

// The string under the key, or "" when missing or not a string.
std::string getValueSafely(engine::Dictionary* dictionary, const std::string& key);
// The int of an integer object under the key, or 0.
int getIntSafely(engine::Dictionary* dictionary, const std::string& key);
bool sortIndexAsc(engine::Ref* a, engine::Ref* b);
void sortArray(engine::Array* array);

// ---- Value trees ---------------------------------------------------------

// True (and `out` set) when the value holds exactly that type.
bool isValue(const boost::any& value, double& out);
bool isValue(const boost::any& value, std::string& out);
bool isValue(const boost::any& value, long long& out);
bool isValue(const boost::any& value, bool& out);
bool isValue(const boost::any& value, float& out);
bool isValue(const boost::any& value, int& out);
bool isValue(const boost::any& value, PlistArray& out);
bool isValue(const boost::any& value, PlistDictionary& out);

bool contains(const PlistDictionary& map, const std::string& key);
// The number under `key`, or 0 when the key is missing or holds another
// type: never throws (Deserializer::checkedValue refuses another type).
template <typename T>
T valueOrZero(const PlistDictionary& map, const std::string& key)
{
    static_assert(std::is_same_v<T, long long> || std::is_same_v<T, double>);
    auto it = map.find(key);
    if (it == map.end()) {
        return 0;
    }
    const T* value = boost::any_cast<T>(&it->second);
    return value ? *value : 0;
}

// Engine object -> value: String -> string, Integer -> int, Bool, Float,
// Double, a ValueBox point -> {"x", "y"}, a saved object -> its toMap(),
// Dictionary -> map (integer keys as decimal text), Array -> array; any
// other object -> the pointer itself (never saved). Null -> empty value.
boost::any toValue(engine::Ref* object);
PlistArray toStdContainer(engine::Array* array);
// The same for the city's thousands of cells and clones, converted on
// several threads. Each element's conversion may only read: it must not
// create, retain, release or change any engine object (debug builds check).
PlistArray toStdContainerInParallel(engine::Array* array);
// Empty unless the dictionary has keys; the kind of the keys decides.
PlistDictionary toStdContainer(engine::Dictionary* dictionary);
PlistDictionary toMapFromIntDict(engine::Dictionary* dictionary);
PlistDictionary toMapFromStrDict(engine::Dictionary* dictionary);
PlistDictionary toStdContainer(const engine::Point& point);
PlistDictionary toMap(const engine::Point& point);
PlistDictionary toStdContainer(const engine::Color3B& colour);
PlistDictionary toStdContainer(ISerializable* object);
// Missing or mistyped coordinates read as 0.
engine::Point toPoint(const PlistDictionary& map);
engine::Point toPoint(engine::Dictionary* dictionary);

// Value -> engine object, autoreleased: string, integer (64-bit values
// outside the int range become Double rather than being cut), int, bool,
// float, double, map (text keys, or integer keys with `nested`), array;
// anything else -> null.
engine::Ref* toCCObject(const boost::any& value, bool nested);
engine::Ref* toCCObject(const boost::any& value);
engine::Array* toCCContainer(const PlistArray& array);
engine::Dictionary* toCCContainer(const PlistDictionary& map);
// Keys read as integers (intKey); values with toCCObject(value, false) /
// toCCObject(value, true).
engine::Dictionary* toIntDict(const PlistDictionary& map);
engine::Dictionary* toNestedIntDict(const PlistDictionary& map);

// ---- Alert texts, notifications, small UI helpers ------------------------

// Translated texts of the standard codes; null for a code without one.
engine::String* getErrorText(int code);
engine::String* getZeniumText(int code, int n);
// Banner texts. 9001 names the two parents of job `b` ("NEW JOB!" alone for
// job 0, an unknown job or a recipe without two parents); a code without a
// text of its own announces the building of type `b` (its "Display Name",
// empty for an unknown type).
engine::String* getAlertText(int code, int b);

// Local notifications: {"time": seconds from now, "message": text,
// "userinfo": {"uniqueKey": text}}. A request without a key or message is
// refused (false).
bool scheduleNotificationWithDictionary(engine::Dictionary* request);
// Cancels every unique key among the dictionary's values.
void removeScheduleNotificationWithUserInfo(engine::Dictionary* userInfo);
// Local time `secondsFromNow` from the clock's now, as "YYYY-MM-DD HH:MM:SS".
std::string notificationFireTime(long long secondsFromNow);

// An easter egg picked up: hides `menu` (no second tap), stores the value of
// the item's "Event" ("mission-key-value", runs of "-" count as one) in that
// mission's requirement cells, then posts "addGeneralAlertWithMessage" with
// the item carrying "message". An "Event" without three parts changes no
// mission and shows nothing. False when nothing was stored.
bool foundEasterEgg(engine::Dictionary* item, engine::Node* menu, MissionSystem* missions);
// The same with the game state's missions.
bool foundEasterEgg(engine::Dictionary* item, engine::Node* menu);
// The egg number an item's "Event" ("mission-key-egg") still hides; 0 once
// that mission is done or its requirement recorded, and for an "Event"
// without three parts.
int hiddenEasterEgg(const std::string& event, MissionSystem* missions);

void setBuildingSFXOnce(bool played);
bool getBuildingSFXOnce();

engine::Color3B generateFireworkColor(int index);
// Red in the lowest byte, then green, then blue.
int packColor(const engine::Color3B& colour);
engine::Color3B unpackColor(int packed);

// ---- Saving and loading (UtilitiesSave.cpp) ------------------------------

// Each reports whether the whole save or load completed. An empty path means
// the main save file; a failed save leaves the previous file as it was.
bool save(const std::string& path);
bool saveGame();
// saveGame with the file written on a worker (SaveFile::saveInBackground):
// `done` gets the result on the main thread within a few frames. False,
// with `done` told, when no save could be started.
bool saveGameInBackground(std::function<void(bool written)> done);
// Whether the last saveGame() wrote the main save whole (true before the
// first): what the quit may promise the player. Waits for a save in flight.
bool lastSaveSucceeded();
// Lets a save in flight finish; before the program ends.
void finishSaving();
// The daily copy "GlimmerfolkBak".
bool autosaveGame();
// The same on the worker, after the save started in this frame and from the
// state it took (SaveFile::saveAlsoTo); `done` as for saveGameInBackground.
bool autosaveGameInBackground(std::function<void(bool written)> done);
// Resets the game state first.
bool loadGame(const std::string& path);

// ---- Files, app information, preferences, platform -----------------------

void setFirstRun(bool cityExists);
// True when a city exists (the "FirstRun" marker is present).
bool isFirstRun();

std::string writablePath();
bool createFile(const std::string& path);
int deleteFile(const std::string& path);
// Written whole or not at all (temporary file and rename).
bool writeFile(const std::vector<char>& bytes, const std::string& path);
// Empty when the file cannot be read.
std::vector<char> readFile(const std::string& path);

std::string getVersion();
bool isTavoroBuild();

// Arrays are kept in the user defaults wrapped under this key.
inline constexpr const char* PREFS_ARRAY_KEY = "this-key-reserved-for-array-saving-ZDEMh3DA";
engine::Dictionary* dictFromJson(const std::string& text);
void savePreferences(engine::Dictionary* dictionary, const std::string& key);
void savePreferences(engine::Array* array, const std::string& key);
engine::Dictionary* getDictFromPreferences(const std::string& key);
engine::Array* getArrayFromPreferences(const std::string& key);
bool isHighPerformingDevice();

void shutdown();
void openURL(const std::string& url);
void exit();

// ---- Blocking HTTP -------------------------------------------------------

// The one place the limits of the blocking calls are kept; tests shorten
// them. A call that runs out of time fails like any other.
struct HttpTimeouts {
    long connectMs;
    long totalMs;
};
HttpTimeouts& blockingHttpTimeouts();

// Percent-encoding of a form value; letters, digits and "-._~" unchanged.
std::string urlEncode(const std::string& value);
// "name=value&..." in the given order, every value encoded (names are the
// protocol's own and go as they are).
std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields);

// The two blocking transfers every server call is made of. HEAD: true when
// an answer came back in time. POST: the reply body of a 2xx answer, or ""
// on any failure (no answer, time-out, malformed reply, HTTP error status,
// a reply over 1 MiB).
bool headSynchronously(const std::string& url);
std::string postSynchronously(const std::string& url, const std::string& body);

// The full address of the gift look-up on the configured game server.
std::string GIFT_DEPOSIT_ADDRESS();

// A HEAD request to the game server's index, following redirects: true when
// an answer came back in time.
bool internetAvailableSynchronous();
// Posts the form body to the gift look-up; the reply body, or "" on any
// failure (no answer, time-out, HTTP error status, oversized reply).
std::string sendToGiftDepositServer(const std::string& body);
// "func=get&idkey=" + the encoded uid.
std::string giftLookupBody(const std::string& friendUid);
// The gift time of a reply: none for "", "error..." or anything that is not
// a whole number of seconds.
std::optional<long long> parseGiftReply(const std::string& reply);

} // namespace Utilities
