/*
 * Plays the platform's log-in messages into FacebookUtil through a scripted host and checks the
 * session, the delegate calls and the cached account. An opened session only triggers a profile
 * request; the account is cached when the profile arrives with an acceptable id.
 */
#include "online/FacebookUtil.h"
#include "online/fbDelegate.h"

#include "support/GameTest.h"

#include "engine/base/MainThreadQueue.h"
#include "engine/services/UserDefault.h"
#include "platform/MessageBridge.h"
#include "platform/testing/ScriptedHost.h"

#include <gtest/gtest.h>

namespace {

// Counts the two callbacks that the tests look at; the rest are empty because the interface
// requires them.
struct Receiver : fbDelegate {
    void showShareUI() override { ++shares; }
    void fbPostSuccess() override {}
    void DisableMenu() override {}
    void refreshGame() override { ++refreshes; }
    void showDialog() override {}
    int shares = 0;
    int refreshes = 0;
};

class LogInSessionTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        platform::Host::setCurrent(&host_);
        util_ = FacebookUtil::instance();
        util_->setDelegate(&receiver_);
    }
    void TearDown() override
    {
        // FacebookUtil is shared and outlives the test, so it must let go of receiver_ before that
        // member is destroyed. The session is closed while host_ is still current, since closing
        // can send a message to the host.
        util_->setDelegate(nullptr);
        util_->closeSession();
        platform::Host::setCurrent(nullptr);
        FreshGameTest::TearDown();
    }
    // Firing may only queue the work, so pending turns are run before the caller checks any
    // result.
    void deliver(const std::string& name, const std::string& params = "")
    {
        host_.fire(name, params);
        engine::MainThreadQueue::instance().runPending();
    }
    std::string cached(const char* key) { return engine::UserDefault::getInstance().getStringForKey(key); }

    platform::ScriptedHost host_;
    Receiver receiver_;
    FacebookUtil* util_ = nullptr;
};

TEST_F(LogInSessionTest, AnOpenedSessionAsksForTheProfileWhichBecomesTheCachedAccount)
{
    deliver("sessionOpened");
    EXPECT_TRUE(util_->isSessionValid());
    EXPECT_EQ(receiver_.shares, 1);
    EXPECT_EQ(host_.messagesNamed("meRequest").size(), 1u);

    deliver("onMeRequestComplete", R"({"id":"alice_01","name":"Alice A."})");
    EXPECT_EQ(cached("uidcache"), "alice_01");
    EXPECT_EQ(cached("unamecache"), "Alice A.");
    EXPECT_EQ(receiver_.refreshes, 1);
}

TEST_F(LogInSessionTest, AProfileWithAnIdTheServerWouldRefuseIsIgnored)
{
    engine::UserDefault::getInstance().setStringForKey("uidcache", "kept");
    // The rows cover a missing id, an empty one, characters outside the allowed set and no
    // parameters at all. The stored "kept" shows that none of them overwrites the account.
    for (const char* params : {R"({"name":"No Id"})", R"({"id":"","name":"Empty"})", R"({"id":"a&uid=b"})",
                               R"({"id":"x y"})", ""}) {
        deliver("onMeRequestComplete", params);
        EXPECT_EQ(cached("uidcache"), "kept") << params;
    }
    EXPECT_EQ(receiver_.refreshes, 0);
}

TEST_F(LogInSessionTest, AFailedLogInClosesTheSessionAndKeepsTheCachedAccount)
{
    deliver("sessionOpened");
    // Written after the session opened, so that it is the failure message alone that could clear
    // it.
    engine::UserDefault::getInstance().setStringForKey("uidcache", "alice");
    deliver("onSessionStateChange", R"({"state":"CLOSED_LOGIN_FAILED"})");
    EXPECT_FALSE(util_->isSessionValid());
    // The failure is passed on to the platform once, so that both sides agree that the session is
    // closed.
    EXPECT_EQ(host_.messagesNamed("closeSession").size(), 1u);
    EXPECT_EQ(cached("uidcache"), "alice");
}

} // namespace
