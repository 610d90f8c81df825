/*
 * Keeps the request retained for the response's whole life; a null request is accepted and
 * skipped.
 */
#include "engine/services/HttpResponse.h"

#include "engine/services/HttpRequest.h"

namespace engine {

HttpResponse::HttpResponse(HttpRequest* request) : request_(request)
{
    if (request_) {
        request_->retain();
    }
}

HttpResponse::~HttpResponse()
{
    if (request_) {
        request_->release();
    }
}

} // namespace engine
