#pragma once

#include "GameService.h"

#include <memory>
#include <string>

namespace gfserver {

// The HTTP side: accepts connections on one address and serves each on a
// thread of its own, reading each request with a bounded body and a
// deadline, and handing it to the service.
class HttpServer {
public:
    HttpServer(GameService& service, const Settings& settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds (port 0 picks a free one) and starts accepting; returns the
    // port bound.
    unsigned short start();
    // Serves until stop() (from another thread), then until every
    // connection has ended.
    void wait();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gfserver
