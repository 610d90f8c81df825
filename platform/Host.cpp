/*
 * Carries JSON text between the game and a replaceable host object. Outgoing messages are wrapped
 * in an envelope and handed to onMessage, and synchronous calls go to onSyncCall with both the
 * request and the answer checked. Incoming envelopes are unpacked and posted to the main thread
 * queue, where the registry is searched by name. Jansson values are reference counted by hand, so
 * each path must release what it parsed, and only after copying out the texts it needs.
 */
#include "platform/Host.h"

#include "engine/base/MainThreadQueue.h"

#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

std::string dump(json_t* value, std::size_t flags = JSON_COMPACT | JSON_ENSURE_ASCII | JSON_PRESERVE_ORDER)
{
    // JSON_ENCODE_ANY lets values other than objects and arrays be written too. The returned
    // buffer belongs to the caller, hence the free below.
    char* text = json_dumps(value, flags | JSON_ENCODE_ANY);
    if (!text) {
        return {};
    }
    std::string out(text);
    std::free(text);
    return out;
}

// The parsed object, or null (reported) when the text is not one.
json_t* parseObject(const std::string& text, const char* what)
{
    json_error_t error;
    // The result is a new reference that the caller must release or hand to a json_*_new function.
    json_t* value = json_loadb(text.data(), text.size(), 0, &error);
    if (!value) {
        std::fprintf(stderr, "error: on line %d: %s (%s)\n", error.line, error.text, what);
        return nullptr;
    }
    if (!json_is_object(value)) {
        std::fprintf(stderr, "error: %s is not a JSON object\n", what);
        json_decref(value);
        return nullptr;
    }
    return value;
}

// Answers nothing and records nothing, until a real host is set.
class StandInHost : public Host {
protected:
    // sendMessage still returns true here, as it reports that a message was handed over, not that
    // somebody acted on it.
    void onMessage(const Message&) override {}
    std::string onSyncCall(const std::string&, const std::string&) override { return "{}"; }
};

Host* gCurrent = nullptr;

} // namespace

// Entries stay in order of registration, which decides the winner when a name occurs more than
// once.
struct Host::Registry {
    struct Entry {
        std::string group;
        std::string name;
        Callback callback;
    };
    std::vector<Entry> entries;
};

// The registry is shared so that posted deliveries can watch it through a weak pointer and notice
// that the host is gone.
Host::Host() : registry_(std::make_shared<Registry>()) {}

Host::~Host()
{
    // A host that was already replaced must not unset its successor.
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

Host& Host::current()
{
    static StandInHost standIn;
    return gCurrent ? *gCurrent : standIn;
}

void Host::setCurrent(Host* host)
{
    gCurrent = host;
}

// For "login" and {"id":7} the result is
// {"calling_method_name":"login","calling_method_params":{"id":7}}.
std::string Host::makeEnvelope(const std::string& name, const std::string& paramsJson)
{
    if (name.empty()) {
        return {};
    }
    json_t* envelope = json_object();
    json_object_set_new(envelope, "calling_method_name", json_stringn(name.data(), name.size()));
    if (!paramsJson.empty()) {
        if (json_t* params = parseObject(paramsJson, "message parameters")) {
            // The envelope takes over the reference, so params needs no release of its own.
            json_object_set_new(envelope, "calling_method_params", params);
        }
    }
    std::string text = dump(envelope);
    json_decref(envelope);
    return text;
}

bool Host::sendMessage(const std::string& name, const std::string& paramsJson)
{
    std::string envelope = makeEnvelope(name, paramsJson);
    if (envelope.empty()) {
        return false;
    }
    Message message;
    message.name = name;
    message.envelope = envelope;
    json_error_t error;
    // Reading the parameters back from the envelope makes paramsJson match what was really sent:
    // it stays empty when makeEnvelope left them out. Unlike the envelope, this text keeps
    // non-ASCII characters unescaped.
    if (json_t* parsed = json_loads(envelope.c_str(), 0, &error)) {
        if (json_t* params = json_object_get(parsed, "calling_method_params")) {
            message.paramsJson = dump(params, JSON_COMPACT | JSON_PRESERVE_ORDER);
        }
        json_decref(parsed);
    }
    onMessage(message);
    return true;
}

std::string Host::callSync(const std::string& requestJson)
{
    json_t* request = parseObject(requestJson, "synchronous call");
    if (!request) {
        return "{}";
    }
    const char* method = json_string_value(json_object_get(request, "method"));
    // Copied because method points into the request, which is released next.
    std::string methodName = method ? method : "";
    json_decref(request);
    if (methodName.empty()) {
        std::fprintf(stderr, "error: synchronous call without a method\n");
        return "{}";
    }
    std::string answer = onSyncCall(methodName, requestJson);
    json_error_t error;
    json_t* parsed = json_loadb(answer.data(), answer.size(), 0, &error);
    bool isObject = parsed && json_is_object(parsed);
    json_decref(parsed);
    // A valid answer is returned as the host wrote it, not formatted anew.
    return isObject ? answer : "{}";
}

// Parameters that are not an object are reported and replaced by {}, so the call still goes out. A
// "method" already among the parameters is overwritten.
std::string Host::callSync(const std::string& method, const std::string& paramsJson)
{
    json_t* request = paramsJson.empty() ? json_object() : parseObject(paramsJson, "synchronous call parameters");
    if (!request) {
        request = json_object();
    }
    json_object_set_new(request, "method", json_stringn(method.data(), method.size()));
    std::string text = dump(request);
    json_decref(request);
    return callSync(text);
}

void Host::registerCallback(const std::string& group, const std::string& name, Callback callback)
{
    // A second registration of a name does not replace the first; it gets its turn once the
    // earlier one is removed.
    registry_->entries.push_back({group, name, std::move(callback)});
}

void Host::removeCallbacksInGroup(const std::string& group)
{
    std::erase_if(registry_->entries, [&](const Registry::Entry& entry) { return entry.group == group; });
}

bool Host::hasCallback(const std::string& name) const
{
    for (const auto& entry : registry_->entries) {
        if (entry.name == name) {
            return true;
        }
    }
    return false;
}

bool Host::dispatchCallback(const std::string& name, const std::string& paramsJson)
{
    for (const auto& entry : registry_->entries) {
        if (entry.name == name) {
            if (!entry.callback) {
                // An empty callback ends the search; later entries of the same name are not tried.
                return false;
            }
            // A copy: the callback may remove its own group.
            Callback callback = entry.callback;
            // The loop must end right after the call, since the callback may have changed the list
            // it walks.
            callback(paramsJson);
            return true;
        }
    }
    return false;
}

void Host::deliverCallback(const std::string& name, const std::string& paramsJson)
{
    std::weak_ptr<Registry> alive = registry_;
    // The texts are captured by value because the caller's strings may be gone when the queue
    // runs.
    engine::MainThreadQueue::instance().post([this, alive, name, paramsJson] {
        // The host may have gone since the post.
        if (auto keep = alive.lock()) {
            dispatchCallback(name, paramsJson);
        }
    });
}

void Host::deliverEnvelope(const std::string& envelope)
{
    json_t* parsed = parseObject(envelope, "incoming message");
    if (!parsed) {
        return;
    }
    const char* name = json_string_value(json_object_get(parsed, "calling_method_name"));
    json_t* params = json_object_get(parsed, "calling_method_params");
    // Explicit null parameters count as none and arrive as an empty text.
    std::string paramsJson = params && !json_is_null(params) ? dump(params, JSON_COMPACT | JSON_PRESERVE_ORDER) : "";
    // Both texts must be copied out before the parsed message is released.
    std::string callbackName = name ? name : "";
    json_decref(parsed);
    if (callbackName.empty()) {
        std::fprintf(stderr, "error: incoming message without a name\n");
        return;
    }
    deliverCallback(callbackName, paramsJson);
}

} // namespace platform
