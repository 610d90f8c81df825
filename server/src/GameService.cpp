/*
 * Turns a request's path, body and session token into the reply the game expects. handle picks the
 * route by path, and index then picks the function by the body's "func" name, once the token has
 * been resolved to a player. Each function cuts the body again with its own key list, checks it,
 * and only then goes to storage_, which holds the cities, trades, sessions and accounts. A sent
 * city must decode and match its stated length before it is stored with its gift day and packed
 * form. Standard exceptions from any route end in the path's failure reply.
 */
#include "GameService.h"

#include "CityPacking.h"
#include "Crypto.h"
#include "Form.h"

#include <cjson/cJSON.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <strings.h>

namespace gfserver {

namespace {

using Json = std::unique_ptr<cJSON, void (*)(cJSON*)>;

// The pointer owns its whole tree. A tree hung under another must be released first, because the
// parent then deletes it.
Json newObject()
{
    return Json(cJSON_CreateObject(), cJSON_Delete);
}

// Text that does not parse gives a null pointer. Callers need no separate test, as cJSON's
// look-ups and type checks take null and report nothing found.
Json parseJson(const std::string& text)
{
    return Json(cJSON_ParseWithLength(text.data(), text.size()), cJSON_Delete);
}

std::string print(const Json& json)
{
    char* text = cJSON_PrintUnformatted(json.get());
    if (!text) {
        throw std::bad_alloc();
    }
    // cJSON allocated the text, so it is copied and then given back through cJSON's own free
    // function.
    std::string out(text);
    cJSON_free(text);
    return out;
}

// The value goes in as a C string, so it ends at its first NUL. The object owns the new item.
void put(cJSON* object, const char* key, const std::string& value)
{
    cJSON_AddItemToObject(object, key, cJSON_CreateString(value.c_str()));
}

// A string member, or nullopt when it is missing or not a string.
std::optional<std::string> stringMember(const cJSON* object, const char* key)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    if (!cJSON_IsString(item) || !item->valuestring) {
        return std::nullopt;
    }
    return std::string(item->valuestring);
}

// A reply of nothing but a result code. "1" is success and "-1" refusal, while the meaning of
// other codes depends on the function answering.
std::string reply(const char* id)
{
    auto json = newObject();
    put(json.get(), "_id", id);
    return print(json);
}

const std::string FAILED = reply("-1");
// Stands where save text would be when there is no city, both in what load sends and in what it
// accepts.
constexpr const char* NO_DATA = "no_data_found";
// More ids than this in one friend look-up is not a friend list.
constexpr std::size_t MAX_FRIEND_IDS = 5000;

bool equalsNoCase(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// A whole decimal number from 1 to 10^9.
bool isQuantity(const std::string& q)
{
    // Ten characters are enough for 1000000000 and keep atoll far from overflow. 9999999999 passes
    // this test and is stopped by the range check below.
    if (q.empty() || q.size() > 10) {
        return false;
    }
    for (char c : q) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    long long v = std::atoll(q.c_str());
    return v >= 1 && v <= 1000000000;
}

// "Nothing", "Zenium", or an animal's display name: printable, 1 to 64 bytes.
bool isTradeItem(const std::string& item)
{
    if (item.empty() || item.size() > 64) {
        return false;
    }
    // The bytes are read as unsigned because, where char is signed, those of a UTF-8 name from
    // 0x80 up would be negative and fall below 0x20.
    for (unsigned char c : item) {
        if (c < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

// Appends a JSON string of save text. Only line feeds (and carriage
// returns) need escaping: nothing else outside Base64's alphabet and ","
// is ever stored.
void appendSaveText(std::string& out, const std::string& text)
{
    // Room for the text, two quotes and one extra byte per 36 for escapes: 7200 bytes reserve
    // 7402. Text with more line breaks still works, at the price of a reallocation.
    out.reserve(out.size() + text.size() + text.size() / 36 + 2);
    out += '"';
    // Carriage returns come only from other encoders than the game's: look
    // for them once, and for line feeds alone when there are none.
    const bool returns = text.find('\r') != std::string::npos;
    std::size_t at = 0;
    // Copies whole runs between line breaks instead of single characters: "ab", line feed, "cd"
    // becomes "ab", a two-character escape, "cd".
    while (at < text.size()) {
        std::size_t next = returns ? text.find_first_of("\n\r", at) : text.find('\n', at);
        if (next == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, next - at);
        out += text[next] == '\n' ? "\\n" : "\\r";
        at = next + 1;
    }
    out += '"';
}

// A JSON string of a short text.
std::string jsonString(const std::string& text)
{
    Json json(cJSON_CreateString(text.c_str()), cJSON_Delete);
    return print(json);
}

// A city sent as save text (Base64 with "," for "+", and line feeds): its
// gift day and its unscrambled bytes, or nullopt when the text is no save
// text.
struct SentCity {
    long long giftDay = 0;
    std::string plain;
};

std::optional<SentCity> readSaveText(const std::string& data, int scrambleKey)
{
    if (data.empty() || data == NO_DATA) {
        return std::nullopt;
    }
    // The decoder refuses everything else outside the save text's alphabet,
    // which has "," for "+".
    if (data.find('+') != std::string::npos) {
        return std::nullopt;
    }
    auto bytes = decodeSaveText(data);
    if (!bytes) {
        return std::nullopt;
    }
    SentCity city;
    // This call unscrambles the bytes in place, so it must come before they are moved into plain,
    // which packing expects unscrambled.
    city.giftDay = giftTimeOfSaveBytes(*bytes, scrambleKey);
    city.plain = std::move(*bytes);
    return city;
}

// The city to keep of a save text that read as one.
City cityToKeep(const std::string& header, const std::string& data, const SentCity& sent, int scrambleKey)
{
    // The text is kept exactly as sent, next to its gift day and packed form. Packing takes both
    // the text and the bytes already decoded from it.
    return City{header, data, sent.giftDay, packSaveText(data, sent.plain, scrambleKey)};
}

// The client's header, kept with only its six members, all strings.
struct Header {
    std::string buxEarned = "0", buxSpent = "0", coinEarned = "0", coinSpent = "0", dataLen = "0";

    static std::optional<Header> parse(const std::string& text)
    {
        auto json = parseJson(text);
        if (!cJSON_IsObject(json.get())) {
            return std::nullopt;
        }
        // The "0" defaults never survive a successful parse, which needs all five members. They
        // serve the blank Header used when no stored one can be read.
        Header h;
        std::pair<const char*, std::string*> members[] = {
            {"buxEarned", &h.buxEarned}, {"buxSpent", &h.buxSpent}, {"coinEarned", &h.coinEarned},
            {"coinSpent", &h.coinSpent}, {"dataLen", &h.dataLen}};
        for (auto& [key, field] : members) {
            auto value = stringMember(json.get(), key);
            if (!value || value->size() > 32) {
                return std::nullopt;
            }
            *field = *value;
        }
        char* end = nullptr;
        auto len = std::strtoll(h.dataLen.c_str(), &end, 10);
        // The whole string must be a number: "12x" stops at "x" and is refused. An empty string
        // also stops at its end, hence its own test.
        if (h.dataLen.empty() || *end != '\0' || len < 0) {
            return std::nullopt;
        }
        return h;
    }
    long long dataLength() const { return std::atoll(dataLen.c_str()); }
    // How far the city has come: lifetime coins, then lifetime Zenium.
    std::pair<double, long long> progress() const
    {
        // Pairs compare their first part first, so (500, 3) is ahead of (499, 90) and Zenium only
        // breaks a tie in coins. Text that does not start with a number counts as 0.
        return {std::strtod(coinEarned.c_str(), nullptr), std::atoll(buxEarned.c_str())};
    }
    // serverLen is never taken from the client: the caller passes the length of the text it is
    // sending.
    Json toJson(const std::string& serverLen) const
    {
        auto json = newObject();
        put(json.get(), "buxEarned", buxEarned);
        put(json.get(), "buxSpent", buxSpent);
        put(json.get(), "coinEarned", coinEarned);
        put(json.get(), "coinSpent", coinSpent);
        put(json.get(), "dataLen", dataLen);
        put(json.get(), "serverLen", serverLen);
        return json;
    }
    // The stored "0" is a placeholder, since load works out serverLen afresh for each reply.
    std::string stored() const { return print(toJson("0")); }
};

Json tradeJson(const Trade& t)
{
    auto json = newObject();
    put(json.get(), "id", t.id);
    auto detail = newObject();
    put(detail.get(), "requesterID", t.requester);
    put(detail.get(), "targetID", t.target);
    put(detail.get(), "status", t.status);
    put(detail.get(), "requesterItem", t.requesterItem);
    put(detail.get(), "requesterQty", t.requesterQty);
    put(detail.get(), "targetItem", t.targetItem);
    put(detail.get(), "targetQty", t.targetQty);
    // Without release() both the detail's own pointer and the parent would delete the same tree.
    cJSON_AddItemToObject(json.get(), "detail", detail.release());
    return json;
}

// Refusals also go out with status 200, because the outcome is told by "_id" in the body.
Response json(std::string body)
{
    return Response{200, "application/json", std::move(body)};
}

Response text(std::string body)
{
    return Response{200, "text/plain", std::move(body)};
}

} // namespace

// Members are initialised in the order the class declares them, so settings_ must stay ahead of
// expectedHash_, which reads it. The storage is held by reference and has to outlive the service.
GameService::GameService(Settings settings, Storage& storage)
    : settings_(std::move(settings)), storage_(storage), expectedHash_(md5Hex(settings_.hashText)),
      now_([] {
          // Whole seconds since the epoch, used for the server time and for stamping cities,
          // trades, accounts and sessions.
          return static_cast<long long>(
              std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count());
      })
{
}

// Static, so a reply can be made without a service at hand. Each path gets a refusal in its own
// format: plain text for gifts, JSON for the other two.
Response GameService::failureFor(const std::string& path)
{
    if (path == GIFT_PATH) {
        return text("error: bad request");
    }
    if (path == INDEX_PATH || path == ACCOUNT_PATH) {
        return json(FAILED);
    }
    return Response{404, "text/plain", "not found"};
}

Response GameService::handle(const Request& request)
{
    // An exception from storage or JSON printing is logged and then falls through to the same
    // return as an unknown path.
    try {
        if (request.path == INDEX_PATH) {
            return index(request);
        }
        if (request.path == GIFT_PATH) {
            return gift(request);
        }
        if (request.path == ACCOUNT_PATH) {
            return account(request);
        }
    } catch (const std::exception& e) {
        std::cerr << "glimmerfolk-server: " << request.path << ": " << e.what() << '\n';
    }
    return failureFor(request.path);
}

// An empty result means "not logged in", and callers must test for it before using the name.
// Overlong tokens are dropped before any hashing, and the look-up uses the digest because that is
// what log-in stored.
std::string GameService::sessionPlayer(const Request& request)
{
    if (request.sessionToken.empty() || request.sessionToken.size() > 128) {
        return {};
    }
    return storage_.sessionOwner(tokenDigest(request.sessionToken)).value_or(std::string());
}

bool GameService::mayVisit(const std::string& player, const std::string& uid)
{
    // The two plain comparisons come first, so storage is asked only about somebody else's city.
    return uid == player || uid == settings_.sampleCityId || storage_.areFriends(player, uid);
}

Response GameService::index(const Request& request)
{
    auto func = formFunction(request.body);
    if (!func) {
        return json(FAILED);
    }
    // The server time needs no account: the game asks it before any log-in.
    if (*func == "getdt") {
        return json(serverTime(request.body));
    }
    // From here on a session is required. The player found here, not the uid in the body, is the
    // identity the functions below check against.
    auto player = sessionPlayer(request);
    if (player.empty()) {
        return json(FAILED);
    }
    if (*func == "load") {
        return json(load(request.body, player));
    }
    if (*func == "save") {
        return json(save(request.body, player));
    }
    if (*func == "getfbfl") {
        return json(friendsWithCity(request.body, player));
    }
    if (*func == "ptrade") {
        return json(propose(request.body, player));
    }
    if (*func == "atrade" || *func == "rtrade" || *func == "ctrade" || *func == "dtrade") {
        // These four carry the same body, a uid and a trade id, so one function serves them and
        // needs the name to tell them apart.
        return json(respond(*func, request.body, player));
    }
    if (*func == "gtrade") {
        return json(mailbox(request.body, player));
    }
    return json(FAILED);
}

std::string GameService::serverTime(const std::string& body)
{
    // The uid here is the fixed account number from the settings, not a player's name.
    auto form = parseForm(body, {"uid"});
    if (!form || form->get("uid") != settings_.accountNumber) {
        return FAILED;
    }
    auto out = newObject();
    put(out.get(), "_id", "1");
    put(out.get(), "_message", std::to_string(now_()));
    return print(out);
}

// Answers with "_id" "0" and a city, or with "_id" "1" and no city when the client's copy has just
// been stored.
std::string GameService::load(const std::string& body, const std::string& player)
{
    auto form = parseForm(body, {"uid", "header", "data"});
    // The header is required but the data may be absent, in which case get() gives an empty string
    // and the client counts as having sent no city.
    if (!form || !isValidId(form->get("uid")) || !form->has("header")) {
        return FAILED;
    }
    const auto& uid = form->get("uid");
    auto header = Header::parse(form->get("header"));
    if (!header) {
        return FAILED;
    }
    const auto& data = form->get("data");
    auto noNews = [&] {
        auto out = newObject();
        put(out.get(), "_id", "1");
        put(out.get(), "_vers", settings_.gameVersion);
        return print(out);
    };
    auto withCity = [&](const std::optional<City>& city) {
        const std::string& sent = city ? city->data : std::string(NO_DATA);
        // With no city, or a stored header that no longer parses, the header is all zeros. The
        // length is that of the text really sent, so "no_data_found" gives a serverLen of 13.
        Header stored = city ? Header::parse(city->header).value_or(Header{}) : Header{};
        // Written out by hand: the city is megabytes, and a JSON tree would
        // copy it twice more.
        std::string out = "{\"_id\":\"0\",\"data\":";
        // The text is written almost unescaped, which holds for save text and for NO_DATA alike.
        // Other text would have to go through jsonString.
        appendSaveText(out, sent);
        out += ",\"hash\":" + jsonString(expectedHash_) + ",\"header\":" +
               print(stored.toJson(std::to_string(sent.size()))) + ",\"vers\":" + jsonString(settings_.gameVersion);
        return out + "}";
    };
    if (uid != player) {
        // A visit: read only, and only a friend's (or the sample) city.
        if (!mayVisit(player, uid)) {
            return FAILED;
        }
        // The sent header and data are not stored on a visit. A friend without a city still gets
        // "_id" "0", with "no_data_found" as the data.
        return withCity(storage_.loadCity(uid));
    }
    auto stored = storage_.loadCity(uid);
    bool sentCity = !data.empty() && data != NO_DATA;
    auto sent = sentCity ? readSaveText(data, settings_.saveScrambleKey) : std::nullopt;
    // A dataLen of 4000 with 3990 bytes received is refused. Past this check a sent city has
    // always been read, which the use of *sent below relies on.
    if (sentCity && (!sent || header->dataLength() != static_cast<long long>(data.size()))) {
        // A cut or garbled copy is neither kept nor answered with ours: the
        // client keeps its own file.
        return FAILED;
    }
    // The most progressed copy wins: the client's replaces ours only when
    // it has come further.
    auto ours = stored ? Header::parse(stored->header).value_or(Header{}) : Header{};
    // The comparison is strict: with equal coins and equal Zenium the stored city stays and is
    // sent back. A first upload is kept whatever its progress.
    if (sentCity && (!stored || header->progress() > ours.progress())) {
        storage_.saveCity(uid, cityToKeep(header->stored(), data, *sent, settings_.saveScrambleKey), now_());
        return noNews();
    }
    // Also reached when neither side has a city, and the reply then carries "no_data_found".
    return withCity(stored);
}

// Unlike load, this compares no progress: a well-formed city replaces the stored one even when it
// has come less far.
std::string GameService::save(const std::string& body, const std::string& player)
{
    auto form = parseForm(body, {"uid", "header", "data", "hash"});
    // Missing fields need no test of their own, since an empty uid or hash never equals the
    // player's name or the expected digest.
    if (!form || form->get("uid") != player || form->get("hash") != expectedHash_) {
        return FAILED;
    }
    auto header = Header::parse(form->get("header"));
    const auto& data = form->get("data");
    auto sent = readSaveText(data, settings_.saveScrambleKey);
    // The length counts the text as sent, line feeds included, not the decoded bytes.
    if (!header || !sent || header->dataLength() != static_cast<long long>(data.size())) {
        return FAILED;
    }
    storage_.saveCity(player, cityToKeep(header->stored(), data, *sent, settings_.saveScrambleKey), now_());
    return reply("1");
}

std::string GameService::friendsWithCity(const std::string& body, const std::string& player)
{
    auto form = parseForm(body, {"uid", "data"});
    if (!form || form->get("uid") != player) {
        return FAILED;
    }
    auto data = parseJson(form->get("data"));
    const cJSON* ids = cJSON_GetObjectItemCaseSensitive(data.get(), "fbfriends");
    // Data that is not JSON ends here too, as the look-up in a null tree finds no array. The limit
    // also bounds the storage queries below, one for each valid id.
    if (!cJSON_IsArray(ids) || static_cast<std::size_t>(cJSON_GetArraySize(ids)) > MAX_FRIEND_IDS) {
        return FAILED;
    }
    std::vector<std::string> friends;
    const cJSON* id = nullptr;
    cJSON_ArrayForEach(id, ids)
    {
        // Ids that are malformed or not friends are skipped silently, so the reply tells nothing
        // about strangers' cities.
        if (cJSON_IsString(id) && isValidId(id->valuestring) && storage_.areFriends(player, id->valuestring)) {
            friends.emplace_back(id->valuestring);
        }
    }
    auto out = newObject();
    put(out.get(), "_id", "1");
    auto list = cJSON_AddArrayToObject(out.get(), "_message");
    for (const auto& f : storage_.withCity(friends)) {
        cJSON_AddItemToArray(list, cJSON_CreateString(f.c_str()));
    }
    return print(out);
}

std::string GameService::propose(const std::string& body, const std::string& player)
{
    auto form = parseForm(body, {"uid", "data"});
    if (!form || form->get("uid") != player) {
        return FAILED;
    }
    auto data = parseJson(form->get("data"));
    if (!cJSON_IsObject(data.get())) {
        return FAILED;
    }
    Trade t;
    std::pair<const char*, std::string*> members[] = {
        {"reqID", &t.requester},        {"reqItem", &t.requesterItem},   {"reqQty", &t.requesterQty},
        {"targetID", &t.target},        {"targetItem", &t.targetItem},   {"targetQty", &t.targetQty}};
    // Every member must be a JSON string, the quantities included: "5" is accepted, a bare 5 is
    // not.
    for (auto& [key, field] : members) {
        auto value = stringMember(data.get(), key);
        if (!value) {
            return FAILED;
        }
        *field = *value;
    }
    // One side may offer "Nothing", in any letter case, but not both. That side still needs a
    // quantity of at least 1.
    bool nothingForNothing = equalsNoCase(t.requesterItem, "Nothing") && equalsNoCase(t.targetItem, "Nothing");
    // The requester named in the data must be the session's player, so nobody proposes in
    // another's name. The password look-up only tells whether the target account exists. Both
    // storage queries stand last, after the cheap checks.
    if (t.requester != player || !isValidId(t.target) || t.target == player || !isTradeItem(t.requesterItem) ||
        !isTradeItem(t.targetItem) || !isQuantity(t.requesterQty) || !isQuantity(t.targetQty) || nothingForNothing ||
        !storage_.passwordHash(t.target) || !storage_.areFriends(player, t.target)) {
        return FAILED;
    }
    t.id = newTradeId();
    // The sign tells whose mailbox is full: "-6" the requester's, "6" the target's.
    switch (storage_.proposeTrade(t, settings_.mailboxLimit, now_())) {
    case ProposeResult::Stored:
        return reply("1");
    case ProposeResult::RequesterFull:
        return reply("-6");
    case ProposeResult::TargetFull:
        return reply("6");
    }
    return FAILED;
}

// In all three branches "1" means done, "0" that the trade was withdrawn, already answered or not
// there to delete, and "-1" that storage refused this player. Storage gets the player along with
// the trade id for that purpose.
std::string GameService::respond(const std::string& func, const std::string& body, const std::string& player)
{
    auto form = parseForm(body, {"uid", "data"});
    if (!form || form->get("uid") != player || !isValidId(form->get("data"))) {
        return FAILED;
    }
    const auto& id = form->get("data");
    if (func == "atrade" || func == "rtrade") {
        // The last argument is true for accepting and false for "rtrade", which rejects.
        switch (storage_.answerTrade(id, player, func == "atrade")) {
        case AnswerResult::Done:
            return reply("1");
        case AnswerResult::Withdrawn:
            return reply("0");
        case AnswerResult::Refused:
            return FAILED;
        }
    } else if (func == "ctrade") {
        switch (storage_.cancelTrade(id, player)) {
        case CancelResult::Done:
            return reply("1");
        case CancelResult::Answered:
            return reply("0");
        case CancelResult::Refused:
            return FAILED;
        }
    } else {
        // This branch takes any name not handled above. A further function routed here from index
        // would delete trades unless it gets a branch of its own.
        switch (storage_.deleteTrade(id, player)) {
        case DeleteResult::Done:
            return reply("1");
        case DeleteResult::Nothing:
            return reply("0");
        case DeleteResult::Refused:
            return FAILED;
        }
    }
    return FAILED;
}

std::string GameService::mailbox(const std::string& body, const std::string& player)
{
    auto form = parseForm(body, {"uid"});
    if (!form || form->get("uid") != player) {
        return FAILED;
    }
    auto trades = storage_.mailbox(player);
    // An empty mailbox is answered with "0" and no "_message" at all, rather than with an empty
    // list.
    if (trades.empty()) {
        return reply("0");
    }
    auto out = newObject();
    put(out.get(), "_id", "1");
    auto list = cJSON_AddArrayToObject(out.get(), "_message");
    for (const auto& t : trades) {
        cJSON_AddItemToArray(list, tradeJson(t).release());
    }
    return print(out);
}

Response GameService::gift(const Request& request)
{
    auto form = parseForm(request.body, {"idkey"});
    // The key is the last one, so its value runs to the end of the body; anything added after an
    // "&" makes the id invalid.
    if (!form || form->func != "get" || !isValidId(form->get("idkey"))) {
        return text("error: bad request");
    }
    auto player = sessionPlayer(request);
    const auto& uid = form->get("idkey");
    if (player.empty() || !mayVisit(player, uid)) {
        return text("error: not allowed");
    }
    auto time = storage_.giftTime(uid);
    // A city without a gift is stored with day 0, so zero and a missing city get the same reply.
    if (!time || *time <= 0) {
        return text("error: no gift");
    }
    return text(std::to_string(*time));
}

Response GameService::account(const Request& request)
{
    auto func = formFunction(request.body);
    if (!func) {
        return json(FAILED);
    }
    // Unlike the bare failure reply, refusals here carry a readable reason in "_message".
    auto refuse = [](const std::string& why) {
        auto out = newObject();
        put(out.get(), "_id", "-1");
        put(out.get(), "_message", why);
        return json(print(out));
    };
    if (*func == "register" || *func == "login") {
        // The password comes last, so it may hold any character but NUL.
        auto form = parseForm(request.body, {"name", "password"});
        if (!form || !isValidId(form->get("name"))) {
            return refuse("names are 1 to 64 letters, digits, \"_\" or \"-\"");
        }
        const auto& name = form->get("name");
        const auto& password = form->get("password");
        // The limit is in bytes, so accented letters count more than once. It is checked before
        // the costly hashing.
        if (password.empty() || password.size() > 1024 || password.find('\0') != std::string::npos) {
            return refuse("passwords are 1 to 1024 characters");
        }
        if (*func == "register") {
            // The chosen name serves as both uid and display name. There is no look-up beforehand:
            // the result of createAccount alone decides whether the name was free.
            if (!storage_.createAccount({name, name}, hashPassword(password, settings_.fastPasswordHash), now_())) {
                return refuse("that name is taken");
            }
        } else {
            auto hash = storage_.passwordHash(name);
            // An unknown name and a wrong password give the same reply, so its text does not say
            // which of the two was wrong.
            if (!hash || !verifyPassword(password, *hash)) {
                return refuse("wrong name or password");
            }
        }
        // Registering also logs in. The plain token appears only in this reply, while storage gets
        // its digest, so a client that loses it must log in again.
        auto token = newToken();
        storage_.addSession(tokenDigest(token), name, now_());
        auto out = newObject();
        put(out.get(), "_id", "1");
        put(out.get(), "uid", name);
        put(out.get(), "name", name);
        put(out.get(), "token", token);
        return json(print(out));
    }
    auto player = sessionPlayer(request);
    if (player.empty()) {
        return refuse("not logged in");
    }
    if (*func == "logout") {
        // Only the session of this token ends; other sessions of the same player are not touched
        // here.
        storage_.dropSession(tokenDigest(request.sessionToken));
        return json(reply("1"));
    }
    if (*func == "friends") {
        auto out = newObject();
        put(out.get(), "_id", "1");
        auto list = cJSON_AddArrayToObject(out.get(), "_message");
        // Walks all accounts and asks storage about each one, so the cost grows with the number of
        // accounts, not of friends.
        for (const auto& a : storage_.accounts()) {
            if (storage_.areFriends(player, a.uid)) {
                auto entry = newObject();
                put(entry.get(), "id", a.uid);
                put(entry.get(), "name", a.name);
                put(entry.get(), "installed", "1");
                cJSON_AddItemToArray(list, entry.release());
            }
        }
        return json(print(out));
    }
    if (*func == "setfriends") {
        auto form = parseForm(request.body, {"data"});
        // A missing form or field becomes empty text, which parses to null and so ends in the
        // refusal below.
        auto data = parseJson(form ? form->get("data") : std::string());
        const cJSON* ids = cJSON_GetObjectItemCaseSensitive(data.get(), "friends");
        if (!cJSON_IsArray(ids) || static_cast<std::size_t>(cJSON_GetArraySize(ids)) > MAX_FRIEND_IDS) {
            return refuse("expected {\"friends\": [ids]}");
        }
        std::vector<std::string> friends;
        const cJSON* id = nullptr;
        cJSON_ArrayForEach(id, ids)
        {
            // One bad entry refuses the whole list, unlike the friend look-up of the game. Storage
            // is called only after the loop, so a refused list changes nothing.
            if (!cJSON_IsString(id) || !isValidId(id->valuestring)) {
                return refuse("expected {\"friends\": [ids]}");
            }
            friends.emplace_back(id->valuestring);
        }
        storage_.setFriendList(player, friends);
        return json(reply("1"));
    }
    // Reached only with a valid session; without one, an unknown function is answered with "not
    // logged in".
    return refuse("unknown function");
}

} // namespace gfserver
