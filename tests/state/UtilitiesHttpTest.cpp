/*
 * Exercises the blocking HTTP helpers against loopback servers, along with the pure functions that
 * build request bodies and interpret replies. A test starts a server with a canned reply, points
 * the game server setting at its port, calls the helper and then inspects the recorded requests.
 * The helpers report failure through plain values, false for reachability and an empty string for
 * a gift request, so the failure tests compare against those. The timeouts are shared settings
 * that the fixture shortens and puts back.
 */
#include "state/Utilities.h"

#include "engine/LoopbackServer.h"

#include "UtilitiesTestSupport.h"

namespace {

// Builds a complete reply. Content-Length is the body's size in bytes, so the client knows where
// it ends, and status carries both code and phrase, as in "200 OK".
std::string reply(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class HttpTest : public UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        // blockingHttpTimeouts returns a reference to settings shared by the whole process, so the
        // old values are kept here for TearDown; otherwise the short limits would leak into later
        // tests.
        saved_ = Utilities::blockingHttpTimeouts();
        // Short limits keep the failure cases quick; the rule is the same.
        Utilities::blockingHttpTimeouts() = {500, 400};
    }
    void TearDown() override
    {
        Utilities::blockingHttpTimeouts() = saved_;
        UtilitiesTest::TearDown();
    }

    void useServer(int port)
    {
        engine::UserDefault::getInstance().setStringForKey(constants::GAME_SERVER_HOST_KEY,
                                                           "127.0.0.1:" + std::to_string(port));
    }

    Utilities::HttpTimeouts saved_{};
};

// Uses no fixture, so it sees the limits the game runs with and not the shortened ones.
TEST(HttpSettingsTest, BlockingCallsAreLimitedByDefault)
{
    const Utilities::HttpTimeouts& limits = Utilities::blockingHttpTimeouts();
    EXPECT_GT(limits.connectMs, 0);
    EXPECT_GT(limits.totalMs, 0);
    EXPECT_LE(limits.totalMs, 10000) << "a blocked main thread must give up within seconds";
}

TEST_F(HttpTest, ReachabilityIsAHeadRequestToTheConfiguredServer)
{
    LoopbackServer server(reply("200 OK", ""));
    useServer(server.port());
    EXPECT_TRUE(Utilities::internetAvailableSynchronous());
    server.waitForRequests(1); // the server records a request after answering it
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[0].path, "/ZenaraAndroidLive/index.php");
}

TEST_F(HttpTest, ReachabilityFollowsRedirects)
{
    // The target has to start first because its address goes into the redirect's Location header.
    LoopbackServer target(reply("200 OK", ""));
    LoopbackServer redirect("HTTP/1.1 302 Found\r\nLocation: " + target.url("/moved") +
                            "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    useServer(redirect.port());
    EXPECT_TRUE(Utilities::internetAvailableSynchronous());
    target.waitForRequests(1);
    ASSERT_EQ(target.requests().size(), 1u);
    // Finding "/moved" at the second server shows that the redirect was followed, not that the 302
    // itself was accepted as success.
    EXPECT_EQ(target.requests()[0].path, "/moved");
}

TEST_F(HttpTest, NoServerMeansUnreachable)
{
    // Nothing listens on this port, so the connection itself fails, unlike the silent server
    // below, which is reached but never replies.
    useServer(LoopbackServer::closedPort());
    EXPECT_FALSE(Utilities::internetAvailableSynchronous());
    EXPECT_EQ(Utilities::sendToGiftDepositServer("func=get&idkey=1"), "");
}

TEST_F(HttpTest, AServerThatNeverAnswersTimesOutAsAFailure)
{
    LoopbackServer silent("", true);
    useServer(silent.port());
    EXPECT_FALSE(Utilities::internetAvailableSynchronous());
    EXPECT_EQ(Utilities::sendToGiftDepositServer(Utilities::giftLookupBody("42")), "");
    silent.waitForRequests(2); // both reached the server and were given up on
}

TEST_F(HttpTest, AMalformedReplyIsAFailure)
{
    // The text after the blank line looks like a valid gift time, so a client that skipped the
    // status line check would return 1700000000 instead of failing.
    LoopbackServer garbage("NOT HTTP AT ALL\r\n\r\n1700000000");
    useServer(garbage.port());
    EXPECT_FALSE(Utilities::internetAvailableSynchronous());
    EXPECT_EQ(Utilities::sendToGiftDepositServer(Utilities::giftLookupBody("42")), "");
}

TEST_F(HttpTest, GiftLookUpPostsTheFormAndReturnsTheBody)
{
    LoopbackServer server(reply("200 OK", "1700000000"));
    useServer(server.port());
    EXPECT_EQ(Utilities::GIFT_DEPOSIT_ADDRESS(),
              "http://127.0.0.1:" + std::to_string(server.port()) + "/ZenaraAndroidLive/GiftDeposit.php");
    // The body comes back as raw text; turning it into a time is left to parseGiftReply.
    EXPECT_EQ(Utilities::sendToGiftDepositServer(Utilities::giftLookupBody("100001234")), "1700000000");
    server.waitForRequests(1);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/ZenaraAndroidLive/GiftDeposit.php");
    EXPECT_EQ(requests[0].body, "func=get&idkey=100001234") << "numeric ids travel unchanged";
}

TEST_F(HttpTest, ErrorStatusAndOversizedRepliesAreFailures)
{
    {
        // The body would pass as a gift time, so the status alone has to turn this reply into a
        // failure.
        LoopbackServer failing(reply("500 Internal Server Error", "1700000000"));
        useServer(failing.port());
        EXPECT_EQ(Utilities::sendToGiftDepositServer("func=get&idkey=1"), "");
    }
    {
        // 2 << 20 is 2,097,152 digits. The reply must be dropped whole: a cut-off body would still
        // be a run of digits and could pass for a number.
        LoopbackServer huge(reply("200 OK", std::string(2 << 20, '7')));
        useServer(huge.port());
        EXPECT_EQ(Utilities::sendToGiftDepositServer("func=get&idkey=1"), "");
    }
}

TEST(FormBodyTest, ValuesAreUrlEncoded)
{
    EXPECT_EQ(Utilities::giftLookupBody("100001234"), "func=get&idkey=100001234");
    // Unescaped, this id would add a second func field to the form. With "&" as %26 and "=" as %3D
    // it stays one value.
    EXPECT_EQ(Utilities::giftLookupBody("1&func=save"), "func=get&idkey=1%26func%3Dsave");
    EXPECT_EQ(Utilities::formBody({{"func", "save"}, {"uid", "7"}, {"data", "<a&b>"}}),
              "func=save&uid=7&data=%3Ca%26b%3E");
    EXPECT_EQ(Utilities::formBody({}), "");
    // A space becomes %20 and a literal plus %2B, so the two cannot be confused. "é" is encoded
    // per UTF-8 byte, C3 and A9, giving two escapes.
    EXPECT_EQ(Utilities::urlEncode("a b+c/é"), "a%20b%2Bc%2F%C3%A9");
    EXPECT_EQ(Utilities::urlEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(Utilities::urlEncode(""), "");
    // The explicit length keeps the embedded NUL; built from the bare literal, the string would
    // end after "a".
    EXPECT_EQ(Utilities::urlEncode(std::string("a\0b", 3)), "a%00b");
}

// nullopt stands for a reply that holds no time, which differs from a reply of "0", a valid
// number.
struct GiftReplyCase {
    std::string reply;
    std::optional<long long> expected;
};

class GiftReplyTest : public ::testing::TestWithParam<GiftReplyCase> {};

TEST_P(GiftReplyTest, OnlyAWholeNumberIsAGiftTime)
{
    EXPECT_EQ(Utilities::parseGiftReply(GetParam().reply), GetParam().expected) << GetParam().reply;
}

// Surrounding blanks are tolerated, but trailing letters, a minus sign or markup reject the whole
// reply. A number too large for long long gives nullopt and is not clamped to the nearest end,
// unlike Utilities::intKey.
INSTANTIATE_TEST_SUITE_P(Cases, GiftReplyTest,
                         ::testing::Values(GiftReplyCase{"1700000000", 1700000000LL},
                                           GiftReplyCase{" 1700000000\n", 1700000000LL},
                                           GiftReplyCase{"0", 0LL},
                                           GiftReplyCase{"", std::nullopt},
                                           GiftReplyCase{"error: no deposit", std::nullopt},
                                           GiftReplyCase{"error", std::nullopt},
                                           GiftReplyCase{"<html>oops</html>", std::nullopt},
                                           GiftReplyCase{"12abc", std::nullopt},
                                           GiftReplyCase{"-5", std::nullopt},
                                           GiftReplyCase{"99999999999999999999999", std::nullopt},
                                           GiftReplyCase{"   ", std::nullopt}));

} // namespace
