#include "HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/version.hpp>

#include <iostream>
#include <thread>
#include <vector>

namespace gfserver {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket&& socket, GameService& service, const Settings& settings)
        : stream_(std::move(socket)), service_(service), settings_(settings)
    {
    }
    void start()
    {
        asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&Connection::read, shared_from_this()));
    }

private:
    void read()
    {
        parser_.emplace();
        parser_->body_limit(settings_.maxBodyBytes);
        parser_->header_limit(16 * 1024);
        // Covers the whole request: a client that trickles its body in
        // runs out of time as surely as one that sends nothing.
        stream_.expires_after(settings_.readTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Connection::onRead, shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t)
    {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::connection_reset ||
            ec == asio::error::eof) {
            return close();
        }
        if (ec) {
            // Too large, or not HTTP at all: the failure reply of the path,
            // when the request line got that far, then the connection goes.
            std::string path(parser_->get().target());
            Response failure = GameService::failureFor(path);
            failure.status = ec == http::error::body_limit ? 413 : 400;
            return reply(failure, parser_->get().version(), false);
        }
        auto& req = parser_->get();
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
            response = service_.handle(request);
        }
        reply(response, req.version(), req.keep_alive());
    }

    void reply(const Response& response, unsigned version, bool keepAlive)
    {
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status),
                                                                       version ? version : 11);
        res->set(http::field::server, "glimmerfolk-server");
        res->set(http::field::content_type, response.contentType);
        res->keep_alive(keepAlive);
        res->body() = response.body;
        res->prepare_payload();
        stream_.expires_after(settings_.readTimeout);
        http::async_write(stream_, *res,
                          [self = shared_from_this(), res, keepAlive](beast::error_code ec, std::size_t) {
                              if (ec || !keepAlive) {
                                  return self->close();
                              }
                              self->read();
                          });
    }

    void close()
    {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.socket().close(ec);
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    GameService& service_;
    const Settings& settings_;
};

} // namespace

struct HttpServer::Impl {
    Impl(GameService& s, const Settings& st) : service(s), settings(st), acceptor(io) {}

    void accept()
    {
        acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted) {
                return;
            }
            if (!ec) {
                std::make_shared<Connection>(std::move(socket), service, settings)->start();
            }
            accept();
        });
    }

    GameService& service;
    const Settings& settings;
    asio::io_context io;
    tcp::acceptor acceptor;
    std::vector<std::thread> threads;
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
    impl_->accept();
    unsigned n = impl_->settings.threads ? impl_->settings.threads : std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < n; ++i) {
        impl_->threads.emplace_back([this] { impl_->io.run(); });
    }
    return impl_->acceptor.local_endpoint().port();
}

void HttpServer::wait()
{
    for (auto& t : impl_->threads) {
        if (t.joinable()) {
            t.join();
        }
    }
    impl_->threads.clear();
}

void HttpServer::stop()
{
    impl_->io.stop();
}

} // namespace gfserver
