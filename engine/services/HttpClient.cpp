/*
 * Runs HTTP transfers with libcurl, either on one worker thread or blocking in the caller. A
 * queued request travels as a Job holding copies of its fields, so the worker never reads the
 * request object; it goes from the queue through perform and comes back to the main thread as a
 * posted closure that calls the completion. The blocking calls build a Job on the stack and use
 * the same perform. The mutex covers the queue, the time-outs, the abandoned list and the stopping
 * flag, while the abort flag is atomic because libcurl polls it in mid-transfer.
 */
#include "engine/services/HttpClient.h"

#include "engine/base/MainThreadQueue.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"

#include <curl/curl.h>

#include <atomic>
#include <string>

namespace engine {

// Everything perform needs, copied so that no engine object is used off the main thread. The
// blocking calls leave the request pointer null.
struct HttpClient::Job {
    HttpRequest* request = nullptr; // retained; touched on the main thread only
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::Get;
    std::vector<char> body;
    std::vector<std::string> headers;
    TransferLimits limits;
};

// What perform hands back. The code stays 0 when the transfer fails, but the body may still hold
// the part that arrived before the failure.
struct HttpClient::Result {
    bool succeeded = false;
    long code = 0;
    std::vector<char> body;
    std::string error;
};

namespace {

// The write callback's target: the body belongs to perform's Result, and the flag tells an
// exceeded limit apart from other write errors.
struct Collected {
    std::vector<char>* body;
    std::size_t limit; // 0: none
    bool overflowed = false;
};

// libcurl calls this once per chunk and takes any count other than the chunk's size as failure.
// With a limit of 10 and 8 bytes held, a chunk of 2 is stored, while a chunk of 3 would make 11
// and is refused whole.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* out)
{
    auto* collected = static_cast<Collected*>(out);
    const std::size_t bytes = size * count;
    if (collected->limit > 0 && collected->body->size() + bytes > collected->limit) {
        collected->overflowed = true;
        return 0; // stops the transfer with a write error
    }
    collected->body->insert(collected->body->end(), data, data + bytes);
    return bytes;
}

// Seconds as libcurl's milliseconds, 0 (its default or no limit) kept.
long toMilliseconds(int seconds)
{
    // Widened before multiplying, so the product is computed as a long: 30 gives 30000.
    return static_cast<long>(seconds) * 1000;
}

int checkStop(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Non-zero aborts the transfer.
    return static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

} // namespace

HttpClient& HttpClient::getInstance()
{
    static HttpClient client;
    return client;
}

HttpClient::HttpClient()
{
    // The queue must outlive the client: the worker posts to it until the
    // client's destructor has joined it.
    MainThreadQueue::instance();
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpClient::~HttpClient()
{
    shutdown();
}

void HttpClient::setTimeoutForConnect(int seconds)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Negative values count as 0. send copies the time-outs into each job, so jobs already queued
    // keep the earlier value.
    connectTimeout_ = seconds < 0 ? 0 : seconds;
}

int HttpClient::getTimeoutForConnect() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return connectTimeout_;
}

void HttpClient::setTimeoutForRead(int seconds)
{
    std::lock_guard<std::mutex> lock(mutex_);
    readTimeout_ = seconds < 0 ? 0 : seconds;
}

int HttpClient::getTimeoutForRead() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return readTimeout_;
}

// Runs one transfer on the calling thread with a handle of its own, so the worker and blocking
// callers can be in here together. A null abort flag means only the limits can cut the transfer
// short.
HttpClient::Result HttpClient::perform(const Job& job, const std::atomic<bool>* abort)
{
    Result result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "cannot start a transfer";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const std::string& line : job.headers) {
        headers = curl_slist_append(headers, line.c_str());
    }
    Collected collected{&result.body, job.limits.maxReplyBytes};
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With 0, libcurl's default stands and a redirect is returned as the reply itself, for
    // instance with code 302.
    if (job.limits.maxRedirects > 0) {
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, job.limits.maxRedirects);
    }
    // Keeps libcurl from using signals for its time-outs, which is not safe in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.limits.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
    if (abort) {
        // libcurl calls the progress function only when NOPROGRESS is switched off.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStop);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, abort);
    }
    if (headers) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    switch (job.type) {
    case HttpRequest::Type::Post:
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes; without it libcurl would measure the
        // body as a C string.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        // libcurl keeps this pointer without copying, so the job must outlive the transfer. An
        // empty vector may give a null pointer, which would make libcurl ask its read callback for
        // the body, hence the empty literal.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.empty() ? "" : job.body.data());
        break;
    case HttpRequest::Type::Head:
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        break;
    case HttpRequest::Type::Get:
        break;
    }
    CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        result.succeeded = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
    } else if (collected.overflowed) {
        // Replaces libcurl's general write error, which would not tell that the limit was the
        // cause.
        result.error = "reply longer than " + std::to_string(job.limits.maxReplyBytes) + " bytes";
    } else {
        result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    }
    // The handle only points at the header list, so it can be freed only once the transfer is
    // over.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

void HttpClient::send(HttpRequest* request)
{
    if (!request) {
        return;
    }
    // This reference is given up on the main thread, either after the completion has run or in
    // shutdown.
    request->retain();
    ++pending_;
    auto* job = new Job;
    job->request = request;
    job->url = request->getUrl();
    job->type = request->getRequestType();
    job->body = request->getRequestData();
    job->headers = request->getHeaders();
    std::lock_guard<std::mutex> lock(mutex_);
    job->limits.connectTimeoutMs = toMilliseconds(connectTimeout_);
    job->limits.totalTimeoutMs = toMilliseconds(readTimeout_);
    job->limits.maxReplyBytes = request->getMaxReplyBytes();
    // True for the first send and again after shutdown has joined the old worker. The flags are
    // reset before the thread starts, and the new worker waits for the mutex until the job is in
    // the queue.
    if (!worker_.joinable()) {
        stopping_ = false;
        abort_ = false;
        worker_ = std::thread(&HttpClient::workerLoop, this);
    }
    queue_.push_back(job);
    wake_.notify_one();
}

HttpResponse* HttpClient::sendSynchronously(HttpRequest* request)
{
    TransferLimits limits;
    limits.connectTimeoutMs = toMilliseconds(getTimeoutForConnect());
    limits.totalTimeoutMs = toMilliseconds(getTimeoutForRead());
    return sendSynchronously(request, limits);
}

HttpResponse* HttpClient::sendSynchronously(HttpRequest* request, const TransferLimits& limits)
{
    // Made before the null check, so even a call without a request gets a response carrying an
    // error.
    auto* response = new HttpResponse(request);
    response->autorelease();
    if (!request) {
        response->setErrorBuffer("no request");
        return response;
    }
    Job job;
    job.url = request->getUrl();
    job.type = request->getRequestType();
    job.body = request->getRequestData();
    job.headers = request->getHeaders();
    job.limits = limits;
    Result result = perform(job, nullptr);
    response->setSucceed(result.succeeded);
    response->setResponseCode(result.code);
    response->setResponseData(std::move(result.body));
    response->setErrorBuffer(result.error);
    return response;
}

HttpClient::PlainReply HttpClient::postFromAnyThread(const std::string& url, const std::vector<std::string>& headers,
                                                    const std::string& body, const TransferLimits& limits)
{
    Job job;
    job.url = url;
    job.type = HttpRequest::Type::Post;
    job.body.assign(body.begin(), body.end());
    job.headers = headers;
    job.limits = limits;
    Result result = perform(job, nullptr);
    return {result.succeeded, result.code, std::string(result.body.begin(), result.body.end()), result.error};
}

std::string HttpClient::urlEncode(const std::string& value)
{
    getInstance(); // libcurl is set up with the client
    // A length of 0 makes libcurl measure the text itself, which for an empty string still gives
    // an empty result.
    char* escaped = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    if (!escaped) {
        return "";
    }
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

// Takes one job at a time, so transfers run in the order sent. The mutex is free during the
// transfer, letting send and the time-out setters go on meanwhile.
void HttpClient::workerLoop()
{
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                return;
            }
            job = queue_.front();
            queue_.pop_front();
        }
        Result result = perform(*job, &abort_);
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked again because shutdown may have begun during the transfer. The request is then
        // parked for shutdown to release, since this thread must not touch it. The lock is held
        // through the post below, so stopping cannot begin between the check and the post.
        if (stopping_) {
            abandoned_.push_back(job->request);
            delete job;
            return;
        }
        HttpRequest* request = job->request;
        delete job;
        MainThreadQueue::instance().post([this, request, result = std::move(result)]() mutable {
            auto* response = new HttpResponse(request);
            response->setSucceed(result.succeeded);
            response->setResponseCode(result.code);
            response->setResponseData(std::move(result.body));
            response->setErrorBuffer(result.error);
            if (const auto& completion = request->getResponseCallback()) {
                completion(this, response);
            }
            response->release();
            request->release();
            // Lowered last, so a request still counts as pending while its own completion runs.
            --pending_;
        });
    }
}

// A second call finds no thread and empty lists, so it does nothing more. With one transfer in
// flight and two requests queued, one is released from the abandoned list and two from the queue,
// and the pending count falls from 3 to 0.
void HttpClient::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        abort_ = true;
    }
    wake_.notify_all();
    // Joined without holding the mutex, which the worker needs in order to see the flag and leave.
    if (worker_.joinable()) {
        worker_.join();
    }
    std::deque<Job*> queued;
    std::vector<HttpRequest*> abandoned;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Emptied into locals so the releases below run unlocked: destroying a request also
        // destroys its completion, and whatever that captured might call back into the client.
        queued.swap(queue_);
        abandoned.swap(abandoned_);
    }
    for (Job* job : queued) {
        job->request->release();
        delete job;
        --pending_;
    }
    for (HttpRequest* request : abandoned) {
        request->release();
        --pending_;
    }
}

} // namespace engine
