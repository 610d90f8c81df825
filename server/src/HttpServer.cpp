#include "HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http.hpp>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace gfserver {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

namespace {

enum class ReadEnd { Request, Closed, TimedOut, Malformed, TooLarge };

// Waits until the socket can be read (or written) or the deadline passes.
bool ready(int fd, short events, SteadyClock::time_point deadline)
{
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd p{fd, events, 0};
        int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (rc > 0) {
            return true;
        }
        if (rc < 0 && errno != EINTR) {
            return false;
        }
    }
}

bool sendAll(int fd, const std::string& bytes, SteadyClock::time_point deadline);

// One request, read with Beast's parser from bytes received here: a
// blocking read per connection keeps a megabyte city to a few large reads,
// and the deadline covers the whole request, so a client that trickles
// runs out of time as surely as one that sends nothing.
ReadEnd readRequest(int fd, beast::flat_buffer& buffer, http::request_parser<http::string_body>& parser,
                    SteadyClock::time_point deadline)
{
    bool headAnswered = false;
    for (;;) {
        if (buffer.size() > 0) {
            beast::error_code ec;
            auto used = parser.put(buffer.data(), ec);
            buffer.consume(used);
            if (ec == http::error::body_limit) {
                return ReadEnd::TooLarge;
            }
            if (ec && ec != http::error::need_more) {
                return ReadEnd::Malformed;
            }
            if (parser.is_done()) {
                return ReadEnd::Request;
            }
            if (used > 0 && buffer.size() > 0) {
                continue;
            }
        }
        // A client that asks before sending its body (libcurl does for a
        // large one) would otherwise wait a second for leave to go on.
        if (parser.is_header_done() && !headAnswered) {
            headAnswered = true;
            auto expect = parser.get().find(http::field::expect);
            if (expect != parser.get().end() && beast::iequals(expect->value(), "100-continue") &&
                !sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n", deadline)) {
                return ReadEnd::Closed;
            }
        }
        if (!ready(fd, POLLIN, deadline)) {
            return ReadEnd::TimedOut;
        }
        std::size_t want = 1 << 20;
        if (parser.is_header_done() && parser.content_length() && *parser.content_length() < want) {
            want = std::max<std::size_t>(static_cast<std::size_t>(*parser.content_length()), 4096);
        }
        auto space = buffer.prepare(want);
        ssize_t n = ::recv(fd, space.data(), space.size(), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            if (parser.got_some()) {
                beast::error_code ec;
                parser.put_eof(ec);
                return ec ? ReadEnd::Malformed : ReadEnd::Request;
            }
            return ReadEnd::Closed;
        }
        buffer.commit(static_cast<std::size_t>(n));
    }
}

bool sendAll(int fd, const std::string& bytes, SteadyClock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!ready(fd, POLLOUT, deadline)) {
            return false;
        }
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Sends a reply: Beast writes the head, and the body (a city is megabytes)
// goes out from where it lies.
bool sendReply(int fd, const Response& response, unsigned version, bool keepAlive, SteadyClock::time_point deadline)
{
    http::response<http::empty_body> res{static_cast<http::status>(response.status), version ? version : 11};
    res.set(http::field::server, "glimmerfolk-server");
    res.set(http::field::content_type, response.contentType);
    res.keep_alive(keepAlive);
    res.content_length(response.body.size());
    std::ostringstream head;
    head << res.base();
    return sendAll(fd, head.str(), deadline) && sendAll(fd, response.body, deadline);
}

} // namespace

struct HttpServer::Impl {
    Impl(GameService& s, const Settings& st) : service(s), settings(st), acceptor(io) {}

    void acceptLoop()
    {
        for (;;) {
            beast::error_code ec;
            tcp::socket socket(io);
            acceptor.accept(socket, ec);
            if (stopping) {
                return;
            }
            if (ec) {
                continue;
            }
            // The head and the body of a reply go out as two sends; neither
            // may wait for the other's acknowledgement.
            socket.set_option(tcp::no_delay(true), ec);
            std::unique_lock lock(mutex);
            // One thread a connection, up to a bound: beyond it a new
            // connection waits for one to end.
            idle.wait(lock, [&] { return stopping || open.size() < maxConnections; });
            if (stopping) {
                return;
            }
            int fd = socket.release(ec);
            if (ec) {
                continue;
            }
            open.insert(fd);
            std::thread([this, fd] { serve(fd); }).detach();
        }
    }

    void serve(int fd)
    {
        beast::flat_buffer buffer;
        for (;;) {
            http::request_parser<http::string_body> parser;
            parser.body_limit(settings.maxBodyBytes);
            parser.header_limit(16 * 1024);
            auto deadline = SteadyClock::now() + settings.readTimeout;
            auto end = readRequest(fd, buffer, parser, deadline);
            if (end == ReadEnd::Closed || end == ReadEnd::TimedOut) {
                break;
            }
            auto& req = parser.get();
            if (end != ReadEnd::Request) {
                // Too large, or not HTTP at all: the failure reply of the
                // path, when the request line got that far; then the
                // connection goes.
                Response failure = GameService::failureFor(std::string(req.target()));
                failure.status = end == ReadEnd::TooLarge ? 413 : 400;
                sendReply(fd, failure, req.version(), false, deadline);
                break;
            }
            Response response;
            if (req.method() != http::verb::post) {
                response = GameService::failureFor(std::string(req.target()));
                if (response.status == 200) {
                    response.status = 405;
                }
            } else {
                Request request;
                request.path = std::string(req.target());
                request.body = std::move(req.body());
                auto token = req.find(SESSION_HEADER);
                if (token != req.end()) {
                    request.sessionToken = std::string(token->value());
                }
                response = service.handle(request);
            }
            bool keepAlive = req.keep_alive() && !stopping;
            if (!sendReply(fd, response, req.version(), keepAlive, SteadyClock::now() + settings.readTimeout) ||
                !keepAlive) {
                break;
            }
        }
        ::shutdown(fd, SHUT_RDWR);
        std::lock_guard lock(mutex);
        open.erase(fd);
        ::close(fd);
        idle.notify_all();
    }

    GameService& service;
    const Settings& settings;
    asio::io_context io;
    tcp::acceptor acceptor;
    std::thread acceptThread;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable idle;
    std::set<int> open;
    static constexpr std::size_t maxConnections = 2048;
};

HttpServer::HttpServer(GameService& service, const Settings& settings)
    : impl_(std::make_unique<Impl>(service, settings))
{
}

HttpServer::~HttpServer()
{
    stop();
    wait();
}

unsigned short HttpServer::start()
{
    tcp::endpoint endpoint(asio::ip::make_address(impl_->settings.listenAddress), impl_->settings.port);
    impl_->acceptor.open(endpoint.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(endpoint);
    impl_->acceptor.listen(asio::socket_base::max_listen_connections);
    impl_->acceptThread = std::thread([this] { impl_->acceptLoop(); });
    return impl_->acceptor.local_endpoint().port();
}

void HttpServer::wait()
{
    if (impl_->acceptThread.joinable()) {
        impl_->acceptThread.join();
    }
    std::unique_lock lock(impl_->mutex);
    impl_->idle.wait(lock, [&] { return impl_->open.empty(); });
}

void HttpServer::stop()
{
    if (impl_->stopping.exchange(true)) {
        return;
    }
    // Wakes the blocked accept and every connection's wait for bytes.
    ::shutdown(impl_->acceptor.native_handle(), SHUT_RDWR);
    std::lock_guard lock(impl_->mutex);
    for (int fd : impl_->open) {
        ::shutdown(fd, SHUT_RDWR);
    }
    impl_->idle.notify_all();
}

} // namespace gfserver
