/*
 * Stands in for the platform in tests: each message and synchronous call is recorded, then
 * answered from tables the test filled beforehand. Setting a method or message name again replaces
 * its earlier script.
 */
#include "platform/testing/ScriptedHost.h"

namespace platform {

void ScriptedHost::setSyncAnswer(const std::string& method, const std::string& answerJson)
{
    answers_[method] = answerJson;
}

void ScriptedHost::setReply(const std::string& messageName, const std::string& callbackName,
                            const std::string& paramsJson)
{
    replies_[messageName] = {callbackName, paramsJson};
}

std::vector<Host::Message> ScriptedHost::messagesNamed(const std::string& name) const
{
    std::vector<Message> out;
    for (const Message& message : messages_) {
        if (message.name == name) {
            out.push_back(message);
        }
    }
    return out;
}

void ScriptedHost::clearRecords()
{
    // Only the records go; scripted answers and replies stay in force.
    messages_.clear();
    syncCalls_.clear();
}

void ScriptedHost::onMessage(const Message& message)
{
    // Recorded before the reply is delivered, so the message is already listed when the callback
    // runs.
    messages_.push_back(message);
    if (auto it = replies_.find(message.name); it != replies_.end()) {
        deliverCallback(it->second.callbackName, it->second.paramsJson);
    }
}

std::string ScriptedHost::onSyncCall(const std::string& method, const std::string& requestJson)
{
    syncCalls_.push_back({method, requestJson});
    auto it = answers_.find(method);
    return it == answers_.end() ? "{}" : it->second;
}

} // namespace platform
