/*
 * Runs the shared HttpClient against small servers on the local machine and checks both what the
 * server received and what the caller gets back. A request given to send() is carried out by a
 * worker, which posts a completion to MainThreadQueue; the callback runs when the test calls
 * runPending(), and copies the response into an Outcome. sendSynchronously() returns the response
 * directly and leaves callback and queue aside. The client and the queue outlive each test, so the
 * fixture empties the queue before a test, and stops the client and empties the queue after it.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/services/HttpClient.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"

#include "engine/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;

namespace {

// What the callback saw. The count separates a completion that never came from one that reported
// failure, and shows one that came twice.
struct Outcome {
    int calls = 0;
    bool succeeded = false;
    long code = 0;
    std::string body;
    std::string error;
    std::string tag;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    // One client serves all the tests, so a timeout set in one of them stays set for the next.
    HttpClient& client = HttpClient::getInstance();

    // waitForPostedCompletion() takes a non-empty queue as its signal, so a leftover completion
    // would end the wait too early.
    void SetUp() override { MainThreadQueue::instance().runPending(); }
    void TearDown() override
    {
        // The client stops first so that its worker posts nothing more; then the queue is emptied,
        // and last the pool lets go of the objects the test left in it.
        client.shutdown();
        MainThreadQueue::instance().runPending();
        AutoreleasePool::current().drain();
    }

    HttpRequest* request(const std::string& url, HttpRequest::Type type, Outcome* outcome)
    {
        HttpRequest* r = HttpRequest::create();
        r->setUrl(url);
        r->setRequestType(type);
        // The callback keeps a bare pointer to the Outcome, which usually lives on the test's
        // stack, so completions must be run or dropped before the test returns.
        r->setResponseCallback([outcome](HttpClient*, HttpResponse* response) {
            ++outcome->calls;
            outcome->succeeded = response->isSucceed();
            outcome->code = response->getResponseCode();
            outcome->body = response->getResponseDataString();
            outcome->error = response->getErrorBuffer();
            outcome->tag = response->getHttpRequest()->getTag();
            outcome->thread = std::this_thread::get_id();
        });
        return r;
    }

    // Waits (without running anything) until the worker has posted its
    // completion. The limit only keeps a broken client from hanging the suite.
    static void waitForPostedCompletion()
    {
        // The steady clock keeps the limit right even if the system time is changed.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (MainThreadQueue::instance().empty() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::yield();
        }
        // A failure here leaves this helper but not the test that called it, so callers check the
        // number of calls themselves.
        ASSERT_FALSE(MainThreadQueue::instance().empty()) << "no completion was posted";
    }
};

TEST_F(HttpClientTest, PostCompletesOnTheMainThreadOnlyWhenTheQueueRuns)
{
    LoopbackServer server;
    Outcome outcome;
    HttpRequest* post = request(server.url("/ZenaraAndroidLive/index.php"), HttpRequest::Type::Post, &outcome);
    // The length counts 24 characters of text, the zero, the 0x01 and the literal's own closing
    // zero. A body treated as a C string would stop at the first zero, and form encoding would
    // change the plus sign.
    std::string body("func=load&uid=7&data=a+b\0\x01", 27);
    post->setRequestData(body.data(), body.size());
    post->setHeaders({"X-Glimmer: yes"});
    post->setTag("load");
    client.setTimeoutForConnect(6);
    client.send(post);

    server.waitForRequests(1);
    // The server has the request at this point, but the completion may not be posted yet, hence
    // the second wait.
    waitForPostedCompletion();
    EXPECT_EQ(outcome.calls, 0) << "completion ran before the frame ran the queue";

    MainThreadQueue::instance().runPending();
    ASSERT_EQ(outcome.calls, 1);
    // The callback ran on the thread that called runPending(), not on the worker.
    EXPECT_EQ(outcome.thread, std::this_thread::get_id());
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.code, 200);
    EXPECT_EQ(outcome.body, "hello");
    EXPECT_EQ(outcome.tag, "load");

    auto requests = server.requests();
    // Stops the test before requests[0] is read from an empty list.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/ZenaraAndroidLive/index.php");
    EXPECT_EQ(requests[0].body, body); // byte for byte, not encoded
    EXPECT_NE(requests[0].headers.find("X-Glimmer: yes"), std::string::npos);
}

TEST_F(HttpClientTest, RequestsCompleteInOrderAndTheRequestMayBeReleasedAtOnce)
{
    LoopbackServer server("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\ngone");
    Outcome first, second;
    client.send(request(server.url("/a"), HttpRequest::Type::Get, &first));
    client.send(request(server.url("/b"), HttpRequest::Type::Head, &second));
    // Drained before the replies are awaited, so the requests live on through the client's
    // references alone.
    AutoreleasePool::current().drain(); // the client holds its own references

    server.waitForRequests(2);
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Two completions are due, so waiting for a non-empty queue would not be enough. The loop ends
    // with the second one; that the first has also been called by then is what shows the order.
    while (second.calls == 0 && std::chrono::steady_clock::now() < limit) {
        MainThreadQueue::instance().runPending();
        std::this_thread::yield();
    }
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    // A reply with an error status is still a completed transfer.
    EXPECT_TRUE(first.succeeded);
    EXPECT_EQ(first.code, 404);
    EXPECT_EQ(first.body, "gone");
    EXPECT_EQ(second.body, ""); // HEAD: no body read
    auto requests = server.requests();
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[1].method, "HEAD");
}

TEST_F(HttpClientTest, ConnectFailureIsReportedAsFailure)
{
    Outcome outcome;
    // Nothing listens on this port, so no status ever arrives: the code is 0 and the error text
    // carries the reason. The check on the number of calls proves that the 0 was reported and is
    // not just the initial value.
    client.send(request("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/",
                        HttpRequest::Type::Post, &outcome));
    waitForPostedCompletion();
    MainThreadQueue::instance().runPending();
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_FALSE(outcome.error.empty());
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched)
{
    Outcome outcome;
    // A refused address is reported through the queue like a failed transfer, so a caller waiting
    // for its callback still gets one.
    client.send(request("file:///etc/hostname", HttpRequest::Type::Get, &outcome));
    waitForPostedCompletion();
    MainThreadQueue::instance().runPending();
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.body, "");
}

TEST_F(HttpClientTest, SynchronousSendReturnsTheReply)
{
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n1388534400");
    Outcome outcome;
    // The request carries a callback here to show that the blocking call does not run it.
    HttpRequest* post = request(server.url("/ZenaraAndroidLive/GiftDeposit.php"), HttpRequest::Type::Post, &outcome);
    post->setRequestData("func=get&idkey=99");
    HttpResponse* response = client.sendSynchronously(post);
    EXPECT_TRUE(response->isSucceed());
    EXPECT_EQ(response->getResponseDataString(), "1388534400");
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_EQ(server.requests().at(0).body, "func=get&idkey=99");

    HttpResponse* failed = client.sendSynchronously(
        request("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/", HttpRequest::Type::Get, &outcome));
    EXPECT_FALSE(failed->isSucceed());
}

std::string redirectTo(const std::string& location)
{
    // The zero length tells the client that no body follows.
    return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

TEST_F(HttpClientTest, BlockingLimitsDecideRedirectsReplySizeAndTime)
{
    // The target comes first because the redirect's reply contains its address.
    LoopbackServer target("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nhere");
    LoopbackServer redirect(redirectTo(target.url("/moved")));
    Outcome unused;
    // The limits object is changed step by step and keeps its earlier settings, so the order of
    // the steps below matters.
    auto get = [&](const std::string& url, const HttpClient::TransferLimits& limits) {
        return client.sendSynchronously(request(url, HttpRequest::Type::Get, &unused), limits);
    };

    HttpClient::TransferLimits limits;
    limits.totalTimeoutMs = 5000;
    HttpResponse* kept = get(redirect.url(), limits);
    EXPECT_TRUE(kept->isSucceed());
    EXPECT_EQ(kept->getResponseCode(), 302) << "no redirect is followed unless asked";
    // The target saw no request at all, so the redirect was not followed and then discarded.
    EXPECT_TRUE(target.requests().empty());

    limits.maxRedirects = 5;
    HttpResponse* followed = get(redirect.url(), limits);
    EXPECT_TRUE(followed->isSucceed());
    EXPECT_EQ(followed->getResponseCode(), 200);
    EXPECT_EQ(followed->getResponseDataString(), "here");

    // Up to 5 redirects are still allowed at this point, so it is the file address that makes this
    // one fail, not the count.
    LoopbackServer toFile(redirectTo("file:///etc/hostname"));
    HttpResponse* file = get(toFile.url(), limits);
    EXPECT_FALSE(file->isSucceed()) << "redirects lead to web addresses only";
    EXPECT_EQ(file->getResponseDataString(), "");

    LoopbackServer big("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" + std::string(5000, 'x'));
    limits.maxReplyBytes = 4096;
    HttpResponse* refused = get(big.url(), limits);
    EXPECT_FALSE(refused->isSucceed());
    EXPECT_EQ(refused->getErrorBuffer(), "reply longer than 4096 bytes");
    // The limit is inclusive: a reply of exactly 5000 bytes passes, while 4096 refused the same
    // reply.
    limits.maxReplyBytes = 5000;
    EXPECT_EQ(get(big.url(), limits)->getResponseDataString().size(), 5000u);

    LoopbackServer silent("", true);
    // No byte ever arrives, so the size limit cannot end this transfer; the total time has to.
    limits.totalTimeoutMs = 300;
    HttpResponse* late = get(silent.url(), limits);
    EXPECT_FALSE(late->isSucceed());
    EXPECT_FALSE(late->getErrorBuffer().empty());
    EXPECT_EQ(unused.calls, 0) << "a blocking call calls no completion";
}

TEST(HttpUrlEncodeTest, OnlyUnreservedCharactersStayAsTheyAre)
{
    EXPECT_EQ(HttpClient::urlEncode("AZaz09-._~"), "AZaz09-._~");
    // A space becomes %20 and not a plus, a real plus is escaped, and a character outside ASCII is
    // escaped byte by byte: "é" is C3 A9 in UTF-8.
    EXPECT_EQ(HttpClient::urlEncode("a b+c/&=é"), "a%20b%2Bc%2F%26%3D%C3%A9");
    // The length of 3 keeps the zero in the string, and it must not end the encoding.
    EXPECT_EQ(HttpClient::urlEncode(std::string("a\0b", 3)), "a%00b");
    EXPECT_EQ(HttpClient::urlEncode(""), "");
}

TEST_F(HttpClientTest, ShutdownAbortsAHangingTransferWithoutCallingIt)
{
    LoopbackServer server("", true); // reads, never answers
    Outcome hanging, queued;
    client.setTimeoutForRead(0);
    client.send(request(server.url("/hang"), HttpRequest::Type::Post, &hanging));
    client.send(request(server.url("/queued"), HttpRequest::Type::Post, &queued));
    // Waits for one request only, since the second need not reach the server while the first one
    // hangs.
    server.waitForRequests(1);
    client.shutdown();
    // Runs the queue after the shutdown to show that no completion was left in it for either
    // request.
    MainThreadQueue::instance().runPending();
    EXPECT_EQ(hanging.calls, 0);
    EXPECT_EQ(queued.calls, 0);
    // Puts a read limit back on the shared client, for the request below and for later tests.
    client.setTimeoutForRead(60);

    // The client works again after a shutdown.
    LoopbackServer again;
    Outcome later;
    client.send(request(again.url(), HttpRequest::Type::Get, &later));
    waitForPostedCompletion();
    MainThreadQueue::instance().runPending();
    EXPECT_EQ(later.calls, 1);
    EXPECT_TRUE(later.succeeded);
}

} // namespace
