#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The stand-in for the phone's Java part, as the game sees it.
//
// Named messages go out as a JSON envelope
//   {"calling_method_name": name, "calling_method_params": {...}}
// (params left out when there are none), compact, with non-ASCII characters
// escaped. Named callbacks come back the same way: each is registered under
// a group and a name, and a delivered callback goes to the first
// registration of its name (in order of registration; the group plays no
// part). Deliveries may come from any thread and always run on the main
// thread, from engine::MainThreadQueue::runPending.
//
// The synchronous call takes one JSON object carrying "method" (named like
// "NDKReceiver::toLowerCase") and answers one JSON object, at once.
//
// Parameters travel as JSON text; an empty text means "no parameters".
class Host {
public:
    using Callback = std::function<void(const std::string& paramsJson)>;

    struct Message {
        std::string name;
        std::string paramsJson; // compact object text, or empty
        std::string envelope;   // exactly the text that was sent
    };

    Host();
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host the game talks to. Never null: before the app or a test sets
    // one, a host that ignores messages and answers "{}" stands in.
    static Host& current();
    // Not owned; null puts the stand-in back.
    static void setCurrent(Host* host);

    // The envelope text; empty when the name is empty. Params that are not
    // a JSON object are left out (and reported on stderr).
    static std::string makeEnvelope(const std::string& name, const std::string& paramsJson);

    // Sends nothing when the name is empty; returns whether it sent.
    bool sendMessage(const std::string& name, const std::string& paramsJson = "");

    // `requestJson` must be an object with a "method" text; otherwise the
    // answer is "{}". The answer is always a JSON object text.
    std::string callSync(const std::string& requestJson);
    // Adds "method" to the params object (empty: {}) and calls the above.
    std::string callSync(const std::string& method, const std::string& paramsJson);

    void registerCallback(const std::string& group, const std::string& name, Callback callback);
    void removeCallbacksInGroup(const std::string& group);
    bool hasCallback(const std::string& name) const;

    // Any thread: runs the callback on the main thread at the next
    // runPending (looked up then, so a registration removed meanwhile is
    // not called). Nothing happens for a name nobody registered.
    void deliverCallback(const std::string& name, const std::string& paramsJson = "");
    // Any thread: an envelope text from the other side. Text that does not
    // parse is reported on stderr and dropped.
    void deliverEnvelope(const std::string& envelope);
    // Main thread: calls the first registration of the name now. Returns
    // whether one was found.
    bool dispatchCallback(const std::string& name, const std::string& paramsJson);

protected:
    virtual void onMessage(const Message& message) = 0;
    // Returns a JSON object text; anything else is replaced by "{}".
    virtual std::string onSyncCall(const std::string& method, const std::string& requestJson) = 0;

private:
    struct Registry;
    std::shared_ptr<Registry> registry_;
};

} // namespace platform
