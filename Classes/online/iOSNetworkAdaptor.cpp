/*
 * Sends a request through the engine's client and passes the outcome to the delegate kept in
 * delegate_, choosing loadCompleted() or loadFailed() by isSucceed().
 */
#include "online/iOSNetworkAdaptor.h"

#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"

iOSNetworkAdaptor* iOSNetworkAdaptor::instance()
{
    static iOSNetworkAdaptor* adaptor = new iOSNetworkAdaptor();
    return adaptor;
}

void iOSNetworkAdaptor::sendRequest(engine::HttpRequest* request, iOSNetworkAdaptorDelegate* delegate)
{
    if (!request) {
        return;
    }
    delegate_ = delegate;
    // Clears an earlier cancel, which would otherwise drop this answer too.
    cancelled_ = false;
    retain(); // until the answer
    request->setResponseCallback([this](engine::HttpClient* client, engine::HttpResponse* response) {
        onHttpComplete(client, response);
        release();
    });
    engine::HttpClient::getInstance().send(request);
}

void iOSNetworkAdaptor::cancelRequest()
{
    cancelled_ = true;
}

void iOSNetworkAdaptor::onHttpComplete(engine::HttpClient*, engine::HttpResponse* response)
{
    // A cancel does not stop the transfer: its answer still gets here, and the callback still does
    // its release().
    if (!delegate_ || cancelled_ || !response) {
        return;
    }
    if (!response->isSucceed()) {
        delegate_->loadFailed();
    } else {
        delegate_->loadCompleted(response->getResponseData());
    }
}
