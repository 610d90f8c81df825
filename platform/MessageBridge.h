#pragma once

#include <string>

namespace engine {
class Node;
class Ref;
} // namespace engine

// The named-message bridge to the phone's Java part, on top of the current
// platform::Host.
//
// Out: a message name with a dictionary of parameters, sent as the host's
// JSON envelope. Dictionaries become objects, arrays arrays, strings
// strings; integers, reals and booleans go as their decimal text (reals with
// six significant digits, booleans "1"/"0"), so every parameter arrives as
// text; anything else is left out.
//
// In: named callbacks, registered by group and name with a target node. A
// delivered callback goes to the first live registration of its name (the
// group plays no part), with its parameters read as engine values: objects
// as dictionaries, arrays as arrays, every scalar as a string (numbers in
// decimal, true/false as "1"/"0"), null left out.
//
// The registrations are one list for the process; each host the game talks
// to gets one forwarding callback per registered name, installed when a
// selector is added or a message is sent (`attach` does it explicitly), so
// a host swapped in later (tests do) still reaches the same registrations.
class MessageBridge {
public:
    using Selector = void (engine::Ref::*)(engine::Node* node, engine::Ref* data);

    static void SendMessageWithParams(const std::string& name, engine::Ref* params);

    // Member functions of any class derived from engine::Ref, taking
    // (node, data); the target is not retained.
    template <typename T>
    static void AddSelector(const std::string& group, const std::string& name, void (T::*callback)(engine::Node*, engine::Ref*),
                            engine::Node* target)
    {
        addSelector(group, name, static_cast<Selector>(callback), target);
    }
    static void addSelector(const std::string& group, const std::string& name, Selector callback, engine::Node* target);
    static void RemoveSelectorsInGroup(const std::string& group);
    // Only the registrations of one target in a group, so one object can go
    // without silencing others of its kind.
    static void RemoveSelectorsOfTarget(const std::string& group, const engine::Node* target);
    static int registrationCount(const std::string& name);

    // Installs the forwarding callbacks on the current host.
    static void attach();

    // The parameters as the bridge sends them (compact JSON object text);
    // empty when there are none to send.
    static std::string paramsToJson(engine::Ref* params);
    // The callback parameters as the bridge hands them over; autoreleased;
    // null for empty or invalid text.
    static engine::Ref* paramsFromJson(const std::string& json);

    // Main thread: hands a callback to the first registration of its name.
    static bool dispatch(const std::string& name, const std::string& paramsJson);
};
