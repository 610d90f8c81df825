/*
 * Runs cloud saves and loads of a fresh game against a loopback HTTP server that plays a canned
 * reply or stays silent, then checks files, notifications and the recorded requests. The fixture
 * saves a city for one account and keeps its bytes; a test then points ServerSaveSystem at its own
 * server and starts a request. Results of a load arrive through the main-thread queue, so a test
 * must run pending turns while it waits. Server address, session token, time-outs, connectivity
 * probe and host outlive a test, so TearDown ends running work first and then resets them.
 */
#include "online/CloudSaveRules.h"
#include "online/ServerSaveSystem.h"

#include "engine/LoopbackServer.h"
#include "support/GameTest.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "platform/testing/ScriptedHost.h"
#include "state/Constants.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

const std::string kUid = "alice";

// Content-Length is counted from the body, so this builds complete replies only. Tests that need a
// reply cut short write their headers by hand with a length larger than what follows.
std::string httpReply(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

// Reads in binary mode so that comparisons are exact to the byte. A file that can't be opened
// gives an empty string, the same as an empty file.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The digest a city reply must carry to be accepted, built from the same settings text as the
// "&hash=" field that ends an upload.
std::string hashOfSettings()
{
    return cloud::md5Hex(constants::cloudHashText());
}

// The save text is pasted in without escaping. serverLen counts the encoded text, not the decoded
// city, so callers pass text.size(), or one less to provoke a length mismatch.
std::string cityReply(const std::string& saveText, const std::string& hash, std::size_t serverLen)
{
    return "{\"_id\":\"0\",\"data\":\"" + saveText + "\",\"hash\":\"" + hash + "\",\"header\":{\"serverLen\":\"" +
           std::to_string(serverLen) + "\"},\"vers\":\"1.0\"}";
}

// A fresh game whose city belongs to kUid and is saved, a recording host, a
// server of the test's own named for the cloud, and short limits.
class CloudFaultTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        platform::Host::setCurrent(&host_);
        saved_ = ServerSaveSystem::cloudTimeouts();
        ServerSaveSystem::cloudTimeouts() = {1000, 1000};
        // With the probe fixed to true, the tests reach the loopback server whatever the state of
        // the machine's network.
        ServerSaveSystem::setConnectivityProbe([] { return true; });
        auto& defaults = engine::UserDefault::getInstance();
        defaults.setStringForKey("uidcache", kUid);
        defaults.setStringForKey("unamecache", "Alice");
        ServerSaveSystem::setSessionToken("token-1");
        // The owner must be set before saveGame, so that the file on disk is a city of kUid; a
        // city of another owner takes a different path in a load.
        SharedData::setOwner(kUid);
        ASSERT_TRUE(Utilities::saveGame());
        savePath_ = constants::savePath();
        before_ = fileBytes(savePath_);
        // A missing file also reads as empty, and would then match an empty before_ in later
        // comparisons.
        ASSERT_FALSE(before_.empty());
        // Both handlers capture this and are registered under one observer, so a single
        // removeAllObservers call takes them out before the fixture goes away.
        engine::NotificationCenter::getInstance().addObserver(&observer_, [this](engine::Ref*) { ++loaded_; },
                                                               "DataLoadedFromCloudSuccessfully");
        engine::NotificationCenter::getInstance().addObserver(&observer_, [this](engine::Ref*) { ++timeouts_; },
                                                               "ssTimeout");
    }

    void TearDown() override
    {
        // Order matters: the upload and the HTTP client are ended first, then the turns they may
        // have queued are run while host_ and observer_ are still in place. Only after that are
        // the observers removed and the settings put back.
        ServerSaveSystem::instance()->finishCloudSave();
        engine::HttpClient::getInstance().shutdown();
        engine::MainThreadQueue::instance().runPending();
        engine::NotificationCenter::getInstance().removeAllObservers(&observer_);
        ServerSaveSystem::useServer("");
        ServerSaveSystem::setSessionToken("");
        ServerSaveSystem::setConnectivityProbe(nullptr);
        ServerSaveSystem::cloudTimeouts() = saved_;
        platform::Host::setCurrent(nullptr);
        FreshGameTest::TearDown();
    }

    void useServer(int port) { ServerSaveSystem::useServer("http://127.0.0.1:" + std::to_string(port)); }

    // Plays main-thread turns until the cloud load has ended in a local load.
    void loadAndWait()
    {
        // loaded_ is not reset here. A test that loads more than once has to set it to 0 first, or
        // the wait ends at once on the earlier count.
        ServerSaveSystem::instance()->loadFromDBWithUID(kUid);
        // The deadline only bounds a load that hangs. The steady clock keeps it unaffected by
        // changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (loaded_ == 0 && std::chrono::steady_clock::now() < deadline) {
            engine::MainThreadQueue::instance().runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A fatal assertion in a helper leaves only the helper, so the calling test still runs its
        // remaining checks.
        ASSERT_GT(loaded_, 0) << "the load never ended";
    }

    // Looks through all dialog messages recorded so far, so a test with several rounds must call
    // clearRecords between them.
    bool timeOutBoxShown() const
    {
        for (const auto& message : host_.messagesNamed("showDialogBox")) {
            if (message.paramsJson.find("Timeout/Connection Lost") != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Intact means the same bytes as before_, no leftover ".from-cloud" file beside the save, and
    // the same owner. A test that saves again on purpose has to refresh before_ first if it wants
    // to use this.
    void expectLocalCityIntact()
    {
        EXPECT_EQ(fileBytes(savePath_), before_) << "the local city changed";
        EXPECT_FALSE(std::filesystem::exists(savePath_ + ".from-cloud"));
        EXPECT_EQ(SharedData::getOwner(), kUid);
    }

    // Carries no data; its address is the key under which the two notification handlers are added
    // and removed.
    struct Observer : engine::Ref {};
    Observer observer_;
    platform::ScriptedHost host_;
    // The process-wide limits as they were before SetUp shortened them, written back in TearDown.
    ServerSaveSystem::CloudTimeouts saved_{};
    std::string savePath_;
    std::string before_;
    int loaded_ = 0;
    int timeouts_ = 0;
};

TEST_F(CloudFaultTest, EachFaultyLoadReplyLeavesTheLocalCityIntact)
{
    const std::string hash = hashOfSettings();
    // This text is encoded properly and sent with a matching hash and length, so only the check of
    // the decoded content can refuse it.
    const std::string city = cloud::encodeSaveText("not a save of this game at all");
    std::string wrongHash = hash;
    // Swaps the first digit for one that is sure to differ: '0' becomes '1', anything else becomes
    // '0'. Length and form of the digest stay valid.
    wrongHash[0] = wrongHash[0] == '0' ? '1' : '0';
    const std::string goodOtherCity = cloud::encodeSaveText(before_);
    struct Case {
        const char* what;
        std::string reply;
        bool silent;
    };
    // Each row breaks one thing. The hash and length rows carry a real city, so nothing else can
    // be the cause of a refusal; the length row claims one character less than was sent. The reply
    // closed midway promises 5000 bytes and delivers 19.
    const Case cases[] = {
        {"garbage", httpReply("<html>gateway trouble</html>"), false},
        {"an error status", "HTTP/1.1 500 Oops\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}", false},
        {"a wrong hash", httpReply(cityReply(goodOtherCity, wrongHash, goodOtherCity.size())), false},
        {"a wrong length", httpReply(cityReply(goodOtherCity, hash, goodOtherCity.size() - 1)), false},
        {"data that is no save", httpReply(cityReply(city, hash, city.size())), false},
        {"a reply closed midway", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n{\"_id\":\"0\",\"data\":\"", false},
        {"a stalled server", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each row means that requests().at(0) below is the request of this row.
        LoopbackServer server(c.reply, c.silent);
        useServer(server.port());
        // Without this reset the wait would return immediately from the second row on.
        loaded_ = 0;
        loadAndWait();
        expectLocalCityIntact();
        // The request went out as the server expects it.
        server.waitForRequests(1);
        const auto request = server.requests().at(0);
        EXPECT_EQ(request.path, "/ZenaraAndroidLive/index.php");
        // rfind with position 0 can match only at the start, so this is a "begins with" test.
        EXPECT_EQ(request.body.rfind("func=load&uid=alice&header=", 0), 0u);
        EXPECT_NE(request.headers.find("X-Glimmerfolk-Session: token-1"), std::string::npos);
        // Stops the client while this row's server still exists, so that no work carries over. The
        // next row uses the same client again, so it must be able to start after a shutdown.
        engine::HttpClient::getInstance().shutdown();
    }
}

TEST_F(CloudFaultTest, AStalledOrBrokenLoadGoesOfflineWithTheTimeOut)
{
    LoopbackServer server("", true);
    useServer(server.port());
    const auto start = std::chrono::steady_clock::now();
    loadAndWait();
    // Ten seconds is far above the short limits but half of the deadline in loadAndWait, so
    // passing shows that the client gave up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // One failed load must announce its time-out exactly once, besides the local load that
    // loadAndWait waited for.
    EXPECT_EQ(timeouts_, 1);
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("isTempOfflineMode"));
    expectLocalCityIntact();
}

TEST_F(CloudFaultTest, AHugeReplyIsCutOffAndTheCityStays)
{
    // Past the reply limit; the client stops reading rather than holding it.
    std::string body = "{\"_id\":\"0\",\"data\":\"" + std::string(cloud::MAX_REPLY_BYTES + 1024, 'A') + "\"}";
    LoopbackServer server(httpReply(body), false);
    body.clear();
    useServer(server.port());
    // The second limit goes up from 1000 to 15000 so that the large transfer is ended by its size
    // rather than by running out of time.
    ServerSaveSystem::cloudTimeouts() = {1000, 15000};
    loadAndWait();
    EXPECT_EQ(timeouts_, 1);
    expectLocalCityIntact();
}

TEST_F(CloudFaultTest, AGoodCityReplacesTheLocalOneAndTheOldFileIsKept)
{
    // The server's city: the same game with more Zenium.
    state->setBux(state->getBux() + 777);
    ASSERT_TRUE(Utilities::saveGame());
    const std::string serverCity = fileBytes(savePath_);
    // Removing the file makes the next saveGame create it afresh, so the local city is a save of
    // its own and not the file read as serverCity.
    std::filesystem::remove(savePath_);
    ASSERT_TRUE(Utilities::saveGame());
    ASSERT_TRUE(std::filesystem::exists(savePath_));
    // The bytes taken in SetUp predate the 777 extra, so the reference is renewed; these are the
    // bytes expected under ".before-cloud".
    before_ = fileBytes(savePath_);
    const std::string text = cloud::encodeSaveText(serverCity);
    LoopbackServer server(httpReply(cityReply(text, hashOfSettings(), text.size())), false);
    useServer(server.port());
    loadAndWait();
    EXPECT_EQ(fileBytes(savePath_), serverCity);
    EXPECT_EQ(fileBytes(savePath_ + ".before-cloud"), before_);
    // This is the "vers" member that cityReply puts in, stored once the city has been taken over.
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("serverVersionString"), "1.0");
    EXPECT_EQ(timeouts_, 0);
}

TEST_F(CloudFaultTest, AnotherAccountsCityIsKeptUnderItsOwnersName)
{
    SharedData::setOwner("bob");
    ASSERT_TRUE(Utilities::saveGame());
    const std::string bobs = fileBytes(savePath_);
    // 13 is the length of "no_data_found", so the reply passes the length check and is read as an
    // account without a city.
    LoopbackServer server(httpReply(cityReply("no_data_found", hashOfSettings(), 13)), false);
    useServer(server.port());
    loadAndWait();
    // The load moves the other owner's city to a backup path and leaves no save for the account
    // that logs in, since the server had none either.
    EXPECT_EQ(fileBytes(ServerSaveSystem::backupPathFor("bob")), bobs);
    EXPECT_FALSE(std::filesystem::exists(savePath_)) << "bob's city must not become alice's";
    server.waitForRequests(1);
    // A city of another owner is not offered to the server: the request says that there is no
    // local data.
    EXPECT_NE(server.requests().at(0).body.find("&data=no_data_found"), std::string::npos);
}

TEST_F(CloudFaultTest, AnUnreadableLocalSaveIsNeitherSentNorOverwritten)
{
    {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the next step reads them.
        std::ofstream(savePath_, std::ios::binary | std::ios::trunc) << "scrambled nonsense";
    }
    const std::string text = cloud::encodeSaveText(before_);
    LoopbackServer server(httpReply(cityReply(text, hashOfSettings(), text.size())), false);
    useServer(server.port());
    ServerSaveSystem::instance()->savetoDBWithUID(kUid);
    // An upload that had been started would be brought to its end here, so the empty request list
    // below can't be a matter of timing.
    ServerSaveSystem::instance()->finishCloudSave();
    EXPECT_TRUE(server.requests().empty()) << "an unreadable save was uploaded";

    loadAndWait();
    server.waitForRequests(1);
    EXPECT_NE(server.requests().at(0).body.find("&data=no_data_found"), std::string::npos);
    // The unreadable file was kept aside under its own name, never written over.
    bool keptAside = false;
    // The test does not fix the exact name of the kept file; it looks for "unreadable" in the name
    // together with the exact bytes.
    for (const auto& entry : std::filesystem::directory_iterator(constants::writablePath())) {
        if (entry.path().filename().string().find("unreadable") != std::string::npos &&
            fileBytes(entry.path().string()) == "scrambled nonsense") {
            keptAside = true;
        }
    }
    EXPECT_TRUE(keptAside);
}

TEST_F(CloudFaultTest, ACloudSaveIsConfirmedOnlyWhenTheServerTookIt)
{
    struct Case {
        const char* what;
        std::string reply;
        bool silent;
        bool timeOutBox;
    };
    // Only an answer with "_id" of "1" counts as confirmation. The other rows, silence included,
    // must end with the time-out box.
    const Case cases[] = {
        {"accepted", httpReply("{\"_id\":\"1\"}"), false, false},
        {"refused", httpReply("{\"_id\":\"-1\"}"), false, true},
        {"garbage", httpReply("ok"), false, true},
        {"stalled", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the dialogs of the previous row; otherwise its box would be counted for this one.
        host_.clearRecords();
        LoopbackServer server(c.reply, c.silent);
        useServer(server.port());
        const auto start = std::chrono::steady_clock::now();
        ServerSaveSystem::instance()->savetoDBWithUID(kUid);
        // The upload runs on its own thread: this one is free at once.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_TRUE(ServerSaveSystem::instance()->isSaving());
        // Carries the upload to its end, including the dialog, which is why the box can be checked
        // without running the queue.
        ServerSaveSystem::instance()->finishCloudSave();
        EXPECT_EQ(timeOutBoxShown(), c.timeOutBox);
        server.waitForRequests(1);
        const auto request = server.requests().at(0);
        const std::string expectedStart = "func=save&uid=alice&header=";
        EXPECT_EQ(request.body.rfind(expectedStart, 0), 0u);
        const std::string tail = "&hash=" + hashOfSettings();
        // The hash is the last field: six characters of "&hash=" and 32 hex digits, 38 in all.
        EXPECT_EQ(request.body.substr(request.body.size() - tail.size()), tail);
        const std::size_t data = request.body.find("&data=");
        // Cuts out what lies between "&data=" (six characters) and the tail. With a body of 500
        // characters and "&data=" at 200, the text starts at 206 and is 500 - 38 - 200 - 6 = 256
        // long.
        const std::string saveText = request.body.substr(data + 6, request.body.size() - tail.size() - data - 6);
        EXPECT_EQ(cloud::decodeSaveText(saveText).value_or(""), before_);
    }
    expectLocalCityIntact();
}

TEST_F(CloudFaultTest, AnIdOutsideTheSafeCharactersSendsNothing)
{
    LoopbackServer server(httpReply("{\"_id\":\"1\"}"), false);
    useServer(server.port());
    // This id would add a second uid field to the form body, and the one below contains path
    // separators. Both are refused before a request is made.
    ServerSaveSystem::instance()->savetoDBWithUID("alice&uid=bob");
    EXPECT_FALSE(ServerSaveSystem::instance()->isSaving());
    ServerSaveSystem::instance()->loadFromDBWithUID("../alice");
    // One run of the queue is enough, as there is no reply to wait for; the refused id leads
    // straight to the local load.
    engine::MainThreadQueue::instance().runPending();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(loaded_, 1) << "the city still loads locally";
    expectLocalCityIntact();
}

} // namespace

namespace {

TEST_F(CloudFaultTest, TheBlockingRequestsGiveUpWithinTheirTimeOut)
{
    const Utilities::HttpTimeouts saved = Utilities::blockingHttpTimeouts();
    // These limits are separate from cloudTimeouts, which is all that the fixture restores, so
    // this test puts them back itself at its end.
    Utilities::blockingHttpTimeouts() = {300, 400};
    struct Case {
        const char* what;
        std::string reply;
        bool silent;
    };
    const Case cases[] = {
        {"a stalled server", "", true},
        {"garbage", httpReply("not json"), false},
        {"a failure", httpReply("{\"_id\":\"-1\"}"), false},
        {"a reply cut short", "HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n{\"_id\":\"1\",", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackServer server(c.reply, c.silent);
        useServer(server.port());
        const auto start = std::chrono::steady_clock::now();
        // -1 is the one result for all failures, whether the server is silent, answers nonsense,
        // reports an error or breaks off.
        EXPECT_EQ(ServerSaveSystem::checkServerDateTime(), -1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
    LoopbackServer good(httpReply("{\"_id\":\"1\",\"_message\":\"1773490000\"}"), false);
    useServer(good.port());
    // The time arrives as text in "_message" and is returned as a number.
    EXPECT_EQ(ServerSaveSystem::checkServerDateTime(), 1773490000);
    good.waitForRequests(1);
    EXPECT_EQ(good.requests().at(0).body, "func=getdt&uid=10203040");
    Utilities::blockingHttpTimeouts() = saved;
}

} // namespace

namespace {

TEST_F(CloudFaultTest, AReplyAfterTheLoadingScreenGaveUpIsIgnoredButTheCityLoads)
{
    const std::string text = cloud::encodeSaveText(before_);
    LoopbackServer server(httpReply(cityReply(text, hashOfSettings(), text.size())), false);
    useServer(server.port());
    // Set before the load starts, so the flag already stands when the reply comes in. It is the
    // same flag that a timed-out load leaves behind.
    engine::UserDefault::getInstance().setBoolForKey("isTempOfflineMode", true);
    loadAndWait();
    // The reply holds the very bytes of the local city, so comparing the save alone could not show
    // whether it was applied. The backup file would give it away.
    EXPECT_FALSE(std::filesystem::exists(savePath_ + ".before-cloud")) << "a late reply was applied";
    expectLocalCityIntact();
}

} // namespace
