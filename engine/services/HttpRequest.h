#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

// One HTTP request for HttpClient. Fill it on the main thread before
// sending; the client copies what it needs, so the request may be changed
// or released after `send`.
class HttpRequest final : public Ref {
public:
    enum class Type { Get, Post, Head };
    using Completion = std::function<void(HttpClient* client, HttpResponse* response)>;

    static HttpRequest* create();

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }

    // Sent exactly as given (form bodies are not encoded here).
    void setRequestData(const char* data, std::size_t length) { body_.assign(data, data + length); }
    void setRequestData(const std::string& data) { body_.assign(data.begin(), data.end()); }
    const std::vector<char>& getRequestData() const { return body_; }

    // Whole header lines, e.g. "Content-Type: text/plain".
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }

    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }

    // A longer reply fails the transfer (0: no limit).
    void setMaxReplyBytes(std::size_t bytes) { maxReplyBytes_ = bytes; }
    std::size_t getMaxReplyBytes() const { return maxReplyBytes_; }

    // Not owned or retained; the caller keeps it alive until the completion.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // Runs on the main thread, from MainThreadQueue::runPending.
    void setResponseCallback(Completion completion) { completion_ = std::move(completion); }
    const Completion& getResponseCallback() const { return completion_; }

private:
    std::string url_;
    Type type_ = Type::Get;
    std::vector<char> body_;
    std::vector<std::string> headers_;
    std::string tag_;
    void* userData_ = nullptr;
    std::size_t maxReplyBytes_ = 0;
    Completion completion_;
};

} // namespace engine
