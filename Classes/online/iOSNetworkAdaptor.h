#pragma once

#include "engine/base/Ref.h"

#include <vector>

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
} // namespace engine

// The receiver of a request sent through the adaptor.
class iOSNetworkAdaptorDelegate {
public:
    virtual ~iOSNetworkAdaptorDelegate() = default;
    // Any HTTP answer, whatever its status.
    virtual void loadCompleted(const std::vector<char>& bytes) = 0;
    // No HTTP answer came (the transfer failed or timed out).
    virtual void loadFailed() = 0;
};

// Sends one request at a time on the engine's asynchronous client and hands
// its answer to a delegate on the main thread, unless cancelled first.
class iOSNetworkAdaptor : public engine::Ref {
public:
    static iOSNetworkAdaptor* instance();

    // The delegate is not owned: it must outlive the answer or cancel.
    void sendRequest(engine::HttpRequest* request, iOSNetworkAdaptorDelegate* delegate);
    // The answer of the pending request is dropped.
    void cancelRequest();
    void onHttpComplete(engine::HttpClient* client, engine::HttpResponse* response);
    iOSNetworkAdaptorDelegate* getDelegate() const { return delegate_; }

private:
    iOSNetworkAdaptor() = default;
    iOSNetworkAdaptorDelegate* delegate_ = nullptr;
    bool cancelled_ = false;
};
