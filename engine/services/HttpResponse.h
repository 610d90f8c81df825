#pragma once

#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace engine {

class HttpRequest;

// The outcome of one request. `isSucceed` is true when the transfer
// completed, whatever the status code (a 404 page is still a reply);
// callers look at the code when they care. On failure the error text is
// the transport's own message (e.g. "Operation timed out after ...").
class HttpResponse final : public Ref {
public:
    explicit HttpResponse(HttpRequest* request);
    ~HttpResponse() override;

    HttpRequest* getHttpRequest() const { return request_; }

    bool isSucceed() const { return succeeded_; }
    long getResponseCode() const { return responseCode_; }
    const std::vector<char>& getResponseData() const { return body_; }
    std::string getResponseDataString() const { return std::string(body_.begin(), body_.end()); }
    const std::string& getErrorBuffer() const { return error_; }

    void setSucceed(bool succeeded) { succeeded_ = succeeded; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setResponseData(std::vector<char> body) { body_ = std::move(body); }
    void setErrorBuffer(const std::string& error) { error_ = error; }

private:
    HttpRequest* request_;
    bool succeeded_ = false;
    long responseCode_ = 0;
    std::vector<char> body_;
    std::string error_;
};

} // namespace engine
