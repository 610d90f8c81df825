#pragma once

#include "platform/Host.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

// The host tests use: records every message and synchronous call, answers
// synchronous calls from a table, and fires callbacks when told to (or in
// reply to a message, when a reply is scripted).
class ScriptedHost : public Host {
public:
    struct SyncCall {
        std::string method;
        std::string requestJson;
    };

    // Unscripted methods answer "{}".
    void setSyncAnswer(const std::string& method, const std::string& answerJson);
    // When `messageName` is sent, deliver `callbackName` with the params
    // (on the main thread, as any delivery).
    void setReply(const std::string& messageName, const std::string& callbackName, const std::string& paramsJson);

    // Delivers a callback as the other side would.
    void fire(const std::string& name, const std::string& paramsJson = "") { deliverCallback(name, paramsJson); }

    const std::vector<Message>& messages() const { return messages_; }
    std::vector<Message> messagesNamed(const std::string& name) const;
    const std::vector<SyncCall>& syncCalls() const { return syncCalls_; }
    void clearRecords();

protected:
    void onMessage(const Message& message) override;
    std::string onSyncCall(const std::string& method, const std::string& requestJson) override;

private:
    struct Reply {
        std::string callbackName;
        std::string paramsJson;
    };

    std::map<std::string, std::string> answers_;
    std::map<std::string, Reply> replies_;
    std::vector<Message> messages_;
    std::vector<SyncCall> syncCalls_;
};

} // namespace platform
