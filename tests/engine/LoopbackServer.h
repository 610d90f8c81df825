/*
 * Runs a small HTTP server for tests on a background thread, using plain sockets. The constructor
 * binds, listens and starts the thread, so a client may connect as soon as it returns. The thread
 * accepts a connection, reads one request, records it, replies or stays silent, closes, and goes
 * on to the next. The request list, the open descriptors and the stop flag are shared with the
 * test's thread under one mutex. The destructor wakes whatever call the thread is blocked in, then
 * joins it.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP server on 127.0.0.1 and an ephemeral port, one connection at a
// time, for tests of the HTTP client. It answers every request with the
// configured reply (or, with `silent`, reads and never answers).
class LoopbackServer {
public:
    // headers holds the whole head, request line included, without the blank line that ends it.
    // All four strings are empty when the connection closed before the head was complete.
    struct Request {
        std::string method;
        std::string path;
        std::string headers;
        std::string body;
    };

    // The reply is sent byte for byte, so a custom one must carry its own correct Content-Length,
    // as the default does with 5 for "hello".
    explicit LoopbackServer(std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello",
                            bool silent = false)
        : reply_(std::move(reply)), silent_(silent)
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port; getsockname() below reads back which one it
        // was.
        address.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listen_, 8);
        // Started last, in the body: serve() needs the listening socket, and also the mutex and
        // lists, which are declared after thread_ and are constructed by now.
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackServer()
    {
        ::shutdown(listen_, SHUT_RDWR); // wakes the blocked accept
        {
            // Shutting clients down under the lock means serve() cannot close one meanwhile and
            // have its number reused for another file.
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
            for (int fd : open_) {
                ::shutdown(fd, SHUT_RDWR);
            }
        }
        // The thread still uses listen_ and the other members, so it must be finished before the
        // socket is closed and they are destroyed.
        thread_.join();
        ::close(listen_);
    }

    // Needs no lock: port_ is set before the thread starts and not changed afterwards.
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Blocks until `count` requests have been answered (or read, when silent).
    void waitForRequests(std::size_t count)
    {
        // Waits without a time limit. A request counts once it is recorded, which happens just
        // before its reply is sent.
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return requests_.size() >= count; });
    }

    std::vector<Request> requests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Returns a copy, so the caller can look through it while the server goes on adding.
        return requests_;
    }

    // A port on which nothing listens: bound, then closed.
    static int closedPort()
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The port has to be read before the close, as the socket is the only place that knows it.
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

private:
    void serve()
    {
        for (;;) {
            int client = ::accept(listen_, nullptr, nullptr);
            // The destructor's shutdown of the listening socket makes accept() fail, which ends
            // the thread.
            if (client < 0) {
                return;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // A client accepted just as the destructor ran is not in open_ and would not be
                // shut down; reading from it could block the join.
                if (stopping_) {
                    ::close(client);
                    return;
                }
                open_.push_back(client);
            }
            // Recorded before the reply goes out, so a client holding its
            // reply always finds its request in requests().
            Request request = readRequest(client);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            done_.notify_all();
            // MSG_NOSIGNAL turns a send to a client that has hung up into an error return instead
            // of a SIGPIPE that would end the test process.
            if (!silent_) {
                ::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            }
            if (silent_) {
                char byte;
                // Holds the connection open, dropping input, until the client closes or the
                // destructor shuts it down, so the client sees no reply rather than a closed
                // connection.
                while (::recv(client, &byte, 1, 0) > 0) {
                }
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Taken off the list before the close, so the destructor never shuts down a number
                // that is no longer this client's.
                std::erase(open_, client);
            }
            ::close(client);
        }
    }

    static Request readRequest(int client)
    {
        std::string data;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        // The whole text is searched after each read, because the blank line may arrive split over
        // two reads.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return {};
            }
            data.append(buffer, static_cast<std::size_t>(got));
        }
        Request request;
        std::string head = data.substr(0, headerEnd);
        std::size_t space = head.find(' ');
        request.method = head.substr(0, space);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is 6 - 3 - 1 = 2 characters
        // from index 4.
        request.path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        request.headers = head;
        std::size_t contentLength = 0;
        std::string lower = head;
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (std::size_t at = lower.find("content-length:"); at != std::string::npos) {
            // Lowering the case keeps every position, so an index found in lower fits head too. 15
            // is the length of "content-length:", and stoul skips the space after it.
            contentLength = std::stoul(head.substr(at + 15));
        }
        request.body = data.substr(headerEnd + 4);
        // Part of the body may have come with the head: with 4 of 10 bytes there, 6 are still
        // awaited. A client that closes early leaves a shorter body.
        while (request.body.size() < contentLength) {
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            request.body.append(buffer, static_cast<std::size_t>(got));
        }
        return request;
    }

    std::string reply_;
    bool silent_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::vector<Request> requests_;
    std::vector<int> open_;
    bool stopping_ = false;
};
