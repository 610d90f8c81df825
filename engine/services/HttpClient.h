#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class HttpRequest;
class HttpResponse;

// Asynchronous HTTP for the game server. `send` queues the request; one
// worker thread runs the transfers in order with libcurl; each completion is
// handed to MainThreadQueue, so it runs on the main thread during the
// frame's runPending, never on the worker. Only http and https are allowed.
class HttpClient {
public:
    static HttpClient& getInstance();

    // Seconds to establish the connection; 0 means libcurl's own default.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    // Seconds for the whole transfer; 0 means no limit.
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;

    // Main thread. The request is retained until its completion has run.
    void send(HttpRequest* request);
    // Requests sent whose completion has not run yet (nor been dropped).
    int pendingCount() const { return pending_.load(); }

    // What a transfer may take.
    struct TransferLimits {
        long connectTimeoutMs = 0;     // 0: libcurl's own default
        long totalTimeoutMs = 0;       // 0: no limit
        long maxRedirects = 0;         // redirects followed (to http and https only); 0: none
        std::size_t maxReplyBytes = 0; // a longer reply fails the transfer; 0: no limit
    };

    // Blocks the caller until the transfer ends, with the client's time-outs
    // and no redirects; the request's completion is not called.
    // Autoreleased; never null.
    HttpResponse* sendSynchronously(HttpRequest* request);
    // The same within `limits`, for callers that wait on the main thread
    // and so must give up within seconds.
    HttpResponse* sendSynchronously(HttpRequest* request, const TransferLimits& limits);

    // A blocking POST from any thread, making no engine object (a worker
    // has no autorelease pool drained for it).
    struct PlainReply {
        bool succeeded = false;
        long code = 0;
        std::string body;
        std::string error;
    };
    static PlainReply postFromAnyThread(const std::string& url, const std::vector<std::string>& headers,
                                        const std::string& body, const TransferLimits& limits);

    // Percent-encoding of a form value; letters, digits and "-._~" unchanged.
    static std::string urlEncode(const std::string& value);

    // Main thread. Aborts the transfer in flight, joins the worker and drops
    // queued requests without calling their completions. `send` afterwards
    // starts a new worker.
    void shutdown();

    ~HttpClient();

private:
    struct Job;
    struct Result;

    HttpClient();
    void workerLoop();
    static Result perform(const Job& job, const std::atomic<bool>* abort);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job*> queue_;
    std::vector<HttpRequest*> abandoned_;
    std::thread worker_;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};
    std::atomic<int> pending_{0};
    int connectTimeout_ = 30;
    int readTimeout_ = 60;
};

} // namespace engine
