/*
 * Connects engine objects to the current host's named messages. Outgoing parameters are turned
 * into JSON by toJson and sent through the host. Incoming ones reach a forwarder that attach
 * installed on the host, which calls dispatch to pick a registration, build engine objects and
 * invoke the member function on its target. The registration list is shared by the whole process
 * and has no lock, so registering, sending and dispatching belong on one thread.
 */
#include "platform/MessageBridge.h"

#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/Json.h"
#include "engine/base/String.h"
#include "engine/scene/Node.h"
#include "platform/Host.h"

#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

// Forwarders are registered on the host under this group, apart from the groups that callers
// choose.
constexpr const char* kForwardGroup = "MessageBridge";

struct Registration {
    std::string group;
    std::string name;
    MessageBridge::Selector callback = nullptr;
    // Not retained, so a target must be unregistered before it is destroyed.
    engine::Node* target = nullptr;
};

std::vector<Registration>& registrations()
{
    // Built on first use, so selectors can be added even while other static objects are being set
    // up.
    static std::vector<Registration> list;
    return list;
}

std::string decimal(double value)
{
    char text[32];
    // "%g" keeps six significant digits and may switch to an exponent: 0.5 gives "0.5", 1234567
    // gives "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Returns a new reference, or null for a value to be left out; containers skip such items instead
// of failing as a whole. The depth is 0 at the root and grows by one per level.
json_t* toJson(engine::Ref* value, int depth)
{
    // A container that holds itself would never end.
    if (!value || depth > 64) {
        return nullptr;
    }
    if (auto* dict = engine::dynamicCast<engine::Dictionary>(value)) {
        json_t* object = json_object();
        for (const auto& element : *dict) {
            const std::string key =
                dict->getKeyType() == engine::Dictionary::KeyType::Int ? std::to_string(element.intKey) : element.strKey;
            if (json_t* item = toJson(element.object, depth + 1)) {
                json_object_set_new(object, key.c_str(), item);
            }
        }
        return object;
    }
    if (auto* array = engine::dynamicCast<engine::Array>(value)) {
        json_t* list = json_array();
        for (engine::Ref* element : *array) {
            // A skipped element leaves no gap: the ones after it move up, and their indexes differ
            // from those in the engine array.
            if (json_t* item = toJson(element, depth + 1)) {
                json_array_append_new(list, item);
            }
        }
        return list;
    }
    std::string text;
    if (auto* s = engine::dynamicCast<engine::String>(value)) {
        text = s->getStdString();
    } else if (auto* i = engine::dynamicCast<engine::Integer>(value)) {
        text = std::to_string(i->getValue());
    } else if (auto* d = engine::dynamicCast<engine::Double>(value)) {
        text = decimal(d->getValue());
    } else if (auto* f = engine::dynamicCast<engine::Float>(value)) {
        text = decimal(f->getValue());
    } else if (auto* b = engine::dynamicCast<engine::Bool>(value)) {
        text = b->getValue() ? "1" : "0";
    } else {
        return nullptr;
    }
    // Jansson returns null for text that is not valid UTF-8, so such a value is left out as well.
    return json_stringn(text.data(), text.size());
}

} // namespace

// A lone string or an array is written too, but makeEnvelope accepts only an object, so a message
// needs a dictionary at the top.
std::string MessageBridge::paramsToJson(engine::Ref* params)
{
    json_t* value = toJson(params, 0);
    if (!value) {
        return {};
    }
    char* text = json_dumps(value, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_PRESERVE_ORDER | JSON_ENCODE_ANY);
    json_decref(value);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

engine::Ref* MessageBridge::paramsFromJson(const std::string& json)
{
    if (json.empty()) {
        return nullptr;
    }
    engine::Json::ReadOptions options;
    options.scalarsAsText = true;
    return engine::Json::parse(json, options);
}

void MessageBridge::SendMessageWithParams(const std::string& name, engine::Ref* params)
{
    if (name.empty()) {
        return;
    }
    // Done before sending so that a reply finds its forwarder even if the host was swapped since
    // the selector was added.
    attach();
    platform::Host::current().sendMessage(name, paramsToJson(params));
}

void MessageBridge::attach()
{
    platform::Host& host = platform::Host::current();
    // The set folds several registrations of one name into a single forwarder, and the hasCallback
    // test below makes repeated calls harmless. A callback registered directly on the host under
    // that name also counts, and then no forwarder is added.
    std::set<std::string> names;
    for (const Registration& r : registrations()) {
        names.insert(r.name);
    }
    for (const std::string& name : names) {
        if (!host.hasCallback(name)) {
            // Captures only the name, so the registration is looked up at the time of the call.
            host.registerCallback(kForwardGroup, name, [name](const std::string& json) { dispatch(name, json); });
        }
    }
}

void MessageBridge::addSelector(const std::string& group, const std::string& name, Selector callback, engine::Node* target)
{
    registrations().push_back({group, name, callback, target});
    attach();
}

void MessageBridge::RemoveSelectorsInGroup(const std::string& group)
{
    // The host's forwarder stays in place; with no registration left for its name, dispatch
    // returns false.
    std::erase_if(registrations(), [&](const Registration& r) { return r.group == group; });
}

void MessageBridge::RemoveSelectorsOfTarget(const std::string& group, const engine::Node* target)
{
    // Both must match, so the target's registrations in other groups remain.
    std::erase_if(registrations(), [&](const Registration& r) { return r.group == group && r.target == target; });
}

int MessageBridge::registrationCount(const std::string& name)
{
    int count = 0;
    for (const Registration& r : registrations()) {
        count += r.name == name ? 1 : 0;
    }
    return count;
}

bool MessageBridge::dispatch(const std::string& name, const std::string& paramsJson)
{
    for (const Registration& r : registrations()) {
        if (r.name != name) {
            continue;
        }
        if (!r.callback || !r.target) {
            // An incomplete registration ends the search, even if a later one of the same name
            // could be called.
            return false;
        }
        // Both stay alive through the call, even when the callback removes
        // its own registration or its target.
        engine::Node* target = r.target;
        // Copied out of the list because the callback may add or remove registrations, after which
        // r may no longer be valid.
        Selector callback = r.callback;
        engine::Ref* data = paramsFromJson(paramsJson);
        if (data) {
            // Holds the autoreleased data until the callback returns; the release below balances
            // it. Data is null when there are no parameters, so callbacks must expect that.
            data->retain();
        }
        target->retain();
        (target->*callback)(target, data);
        target->release();
        if (data) {
            data->release();
        }
        return true;
    }
    return false;
}
