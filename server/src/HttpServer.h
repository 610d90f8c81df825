#pragma once

#include "GameService.h"

#include <memory>
#include <string>

namespace gfserver {

// The HTTP side: accepts connections on one address, reads each request
// with a bounded body and a read time-out, and hands it to the service on
// one of a few threads.
class HttpServer {
public:
    HttpServer(GameService& service, const Settings& settings);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds (port 0 picks a free one) and starts the threads; returns the
    // port bound.
    unsigned short start();
    // Serves until stop() (from another thread or a signal handler thread).
    void wait();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gfserver
