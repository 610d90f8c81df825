/*
 * Answers the game's platform messages on the desktop, where several services have no counterpart.
 * A message reaches onMessage, which first settles terms already accepted, then tries the app's
 * handlers and last falls back to built-in answers; replies travel back through deliverCallback as
 * JSON text. Synchronous calls go through onSyncCall and return their JSON directly. What must
 * outlast a run lives in the writable directory: one JSON file of notifications, and marker files
 * whose mere existence records the answers about terms and age.
 */
#include "platform/desktop/DesktopHost.h"

#include "engine/services/FileUtils.h"
#include "platform/desktop/TextCase.h"

#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

namespace platform {

namespace {

// Gives a JSON value as compact text with its keys in insertion order, or an empty string when it
// cannot be written. JSON_ENCODE_ANY lets a bare string or number through as well as objects and
// arrays.
std::string dump(json_t* value)
{
    char* text = json_dumps(value, JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_ENCODE_ANY);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// Returns a new reference the caller must release, or null for malformed text and for valid JSON
// that is not an object, such as "[1]". Callers pass that null straight to json_decref, which
// ignores it.
json_t* loadObject(const std::string& text)
{
    json_error_t error;
    json_t* value = json_loadb(text.data(), text.size(), 0, &error);
    if (value && !json_is_object(value)) {
        json_decref(value);
        return nullptr;
    }
    return value;
}

std::string notificationsPath()
{
    return engine::FileUtils::getInstance().getWritablePath() + DesktopHost::NOTIFICATIONS_FILE;
}

json_t* readNotifications()
{
    std::string text = engine::FileUtils::getInstance().getStringFromFile(notificationsPath());
    json_t* list = text.empty() ? nullptr : loadObject(text);
    // Empty text counts as no list yet and stays silent; only text that fails to parse is
    // reported. The next storeNotification then replaces the unreadable file.
    if (!text.empty() && !list) {
        std::fprintf(stderr, "DesktopHost: %s is unreadable; starting a new list\n", notificationsPath().c_str());
    }
    return list ? list : json_object();
}

std::string caseAnswer(const std::string& requestJson, bool upper)
{
    json_t* request = loadObject(requestJson);
    const char* text = request ? json_string_value(json_object_get(request, "string")) : nullptr;
    std::string input = text ? std::string(text, json_string_length(json_object_get(request, "string"))) : "";
    json_decref(request);
    std::string converted = upper ? toUpperUtf8(input) : toLowerUtf8(input);
    json_t* answer = json_object();
    json_object_set_new(answer, "string", json_stringn(converted.data(), converted.size()));
    std::string out = dump(answer);
    json_decref(answer);
    return out;
}

} // namespace

void DesktopHost::setMessageHandler(const std::string& name, MessageHandler handler)
{
    if (handler) {
        handlers_[name] = std::move(handler);
    } else {
        handlers_.erase(name);
    }
}

void DesktopHost::onMessage(const Message& message)
{
    // Accepted once, the terms are not shown again.
    if (message.name == "showTermsUI" && termsAccepted()) {
        answerTermsAtOnce();
        return;
    }
    if (auto it = handlers_.find(message.name); it != handlers_.end()) {
        // Called through a copy, because a handler may replace or remove itself with
        // setMessageHandler while it runs, which would destroy the function stored in the map.
        MessageHandler handler = it->second;
        handler(message);
        return;
    }
    const std::string& name = message.name;
    if (name == "finish") {
        // Set before the handler runs, so code called from it already sees exitRequested() true.
        exitRequested_ = true;
        if (exitHandler_) {
            exitHandler_();
        }
    } else if (name == "openURL") {
        json_t* params = loadObject(message.paramsJson);
        const char* url = params ? json_string_value(json_object_get(params, "url")) : nullptr;
        std::string target = url ? url : "";
        json_decref(params);
        std::fprintf(stderr, "DesktopHost: open %s\n", target.c_str());
        openedUrls_.push_back(target);
    } else if (name == "setNotification") {
        storeNotification(message.paramsJson, true);
    } else if (name == "removeNotification") {
        storeNotification(message.paramsJson, false);
    } else if (name == "login") {
        deliverCallback("onSessionStateChange", R"({"state":"CLOSED_LOGIN_FAILED"})");
    } else if (name == "checkForCachedSession") {
        deliverCallback("onFinishCheckCachedSession", R"({"cachedSessionAvailable":"0"})");
    } else if (name == "executeGraphPathRequest") {
        deliverCallback("onFriendsWithAppComplete", R"({"data":[]})");
    } else if (name == "showBrandConnect") {
        deliverCallback("onAdFinished", R"({"receivedCredits":"0"})");
    } else if (name == "showTermsUI") {
        std::fprintf(stderr, "DesktopHost: no terms screen without a window; accepted as of age\n");
        acceptTerms(false);
    } else if (name == "showDialogBox") {
        std::fprintf(stderr, "DesktopHost: no dialog without a window; answered negative\n");
        answerDialog(false, "");
    } else if (name == "activateUI" || name == "deactivateUI") {
        static bool reported = false;
        if (!reported) {
            reported = true;
            std::fprintf(stderr, "DesktopHost: the publisher's offers are unavailable on the desktop\n");
        }
    } else if (name == "meRequest" || name == "closeSession" || name == "registerEvent" || name == "adFinishedReceived") {
        // Nothing to do on the desktop.
    } else {
        static std::set<std::string> reported;
        // insert reports true only for a name not seen before, which limits the log to one line
        // per unknown message.
        if (reported.insert(name).second) {
            std::fprintf(stderr, "DesktopHost: message \"%s\" is not handled on the desktop\n", name.c_str());
        }
    }
}

void DesktopHost::answerDialog(bool positive, const std::string& input)
{
    json_t* answer = json_object();
    json_object_set_new(answer, "positiveTapped", json_string(positive ? "1" : "0"));
    json_object_set_new(answer, "inputString", json_stringn(input.data(), input.size()));
    deliverCallback("onPromptDismiss", dump(answer));
    json_decref(answer);
}

namespace {

std::string writablePath(const char* name)
{
    // Adds the separator only where it is missing: "/data" and "/data/" both give
    // "/data/termsAccepted". An empty directory leaves the bare name, not a path at the root.
    std::string dir = engine::FileUtils::getInstance().getWritablePath();
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir + name;
}

} // namespace

bool DesktopHost::termsAccepted()
{
    return engine::FileUtils::getInstance().isFileExist(writablePath("termsAccepted"));
}

void DesktopHost::acceptTerms(bool underage)
{
    // Opening in append mode creates the marker if absent and leaves an existing one unchanged.
    // The markers are written before the callback goes out, so they are in place for whatever it
    // triggers.
    std::ofstream(writablePath("termsAccepted"), std::ios::app).flush();
    if (underage) {
        std::ofstream(writablePath("userIsUnderage"), std::ios::app).flush();
    }
    deliverCallback("onTermsAccept", underage ? R"({"ageVerificationCriteriaMet":"0"})"
                                              : R"({"ageVerificationCriteriaMet":"1"})");
}

void DesktopHost::answerTermsAtOnce()
{
    // The earlier choice is read back from the marker, so a player who accepted as under age gets
    // "0" again in later runs.
    const bool underage = engine::FileUtils::getInstance().isFileExist(writablePath("userIsUnderage"));
    deliverCallback("onTermsAccept", underage ? R"({"ageVerificationCriteriaMet":"0"})"
                                              : R"({"ageVerificationCriteriaMet":"1"})");
}

std::string DesktopHost::onSyncCall(const std::string& method, const std::string& requestJson)
{
    if (method == "NDKReceiver::toUpperCase") {
        return caseAnswer(requestJson, true);
    }
    if (method == "NDKReceiver::toLowerCase") {
        return caseAnswer(requestJson, false);
    }
    if (method == "NDKReceiver::adsAvailable") {
        return R"({"adsAvailable":false})";
    }
    if (method == "NDKReceiver::redeemCurrency") {
        return R"({"currencyEarned":0})";
    }
    std::fprintf(stderr, "DesktopHost: no synchronous method \"%s\"\n", method.c_str());
    return "{}";
}

// Rewrites the whole list for one change: read, edit, write back. Storing request code "7" twice
// leaves one entry with the later parameters; removing an unknown code leaves the entries as they
// were.
void DesktopHost::storeNotification(const std::string& paramsJson, bool add)
{
    json_t* params = loadObject(paramsJson);
    json_t* code = params ? json_object_get(params, "requestCode") : nullptr;
    // Parameters that are not an object end here too, with `params` null. A numeric code is
    // refused, since the code serves as a JSON key.
    if (!code || !json_is_string(code)) {
        std::fprintf(stderr, "DesktopHost: notification without a request code ignored\n");
        json_decref(params);
        return;
    }
    std::string key = json_string_value(code);
    json_t* list = readNotifications();
    if (add) {
        // json_object_set takes its own reference, so `params` still has to be released below.
        json_object_set(list, key.c_str(), params);
    } else {
        json_object_del(list, key.c_str());
    }
    char* text = json_dumps(list, JSON_INDENT(2) | JSON_PRESERVE_ORDER);
    if (text) {
        engine::FileUtils::writeFileAtomically(notificationsPath(), text);
        std::free(text);
    }
    json_decref(list);
    json_decref(params);
}

std::map<std::string, std::string> DesktopHost::pendingNotifications() const
{
    std::map<std::string, std::string> out;
    json_t* list = readNotifications();
    const char* key;
    json_t* value;
    json_object_foreach(list, key, value)
    {
        // Keys and values belong to `list`, so they are copied out before it is released.
        out[key] = dump(value);
    }
    json_decref(list);
    return out;
}

} // namespace platform
