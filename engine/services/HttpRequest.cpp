/*
 * Creates requests already autoreleased, so callers keep one by retaining it.
 */
#include "engine/services/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create()
{
    auto* request = new HttpRequest();
    request->autorelease();
    return request;
}

} // namespace engine
