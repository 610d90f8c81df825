#include "engine/base/MainThreadQueue.h"
#include "platform/Host.h"
#include "platform/testing/ScriptedHost.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using platform::Host;
using platform::ScriptedHost;

namespace {

// Stands in for one turn of the game loop: queued callbacks run here, on the calling thread.
void runFrame()
{
    engine::MainThreadQueue::instance().runPending();
}

class HostTest : public ::testing::Test {
protected:
    ScriptedHost host;
    // Work left in the shared queue by earlier code runs now, before the test registers anything.
    void SetUp() override { runFrame(); }
    // The fixture's host still exists here, but the test body's locals do not. Callbacks capture
    // those locals by reference, so a test must pump its own deliveries before it returns.
    void TearDown() override { runFrame(); }
};

struct EnvelopeCase {
    std::string name;
    std::string params;
    std::string envelope;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EnvelopeCase.
void PrintTo(const EnvelopeCase& c, std::ostream* out)
{
    *out << (c.name.empty() ? "no name" : c.name) << " " << c.params;
}

class Envelope : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(Envelope, IsCompactWithNonAsciiEscaped)
{
    EXPECT_EQ(Host::makeEnvelope(GetParam().name, GetParam().params), GetParam().envelope);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Envelope,
    ::testing::Values(
        EnvelopeCase{"finish", "", R"({"calling_method_name":"finish"})"},
        EnvelopeCase{"openURL", R"({ "url" : "http://127.0.0.1/x" })",
                     R"({"calling_method_name":"openURL","calling_method_params":{"url":"http://127.0.0.1/x"}})"},
        EnvelopeCase{"setNotification", R"({"timeFire":"2014-1-2 3:4:5","message":"Café ☕","requestCode":"17"})",
                     R"({"calling_method_name":"setNotification","calling_method_params":)"
                     R"({"timeFire":"2014-1-2 3:4:5","message":"Caf\u00E9 \u2615","requestCode":"17"}})"},
        EnvelopeCase{"executeGraphPathRequest", R"({"graphPath":"me/friends","fields":["id","name","installed"]})",
                     R"({"calling_method_name":"executeGraphPathRequest","calling_method_params":)"
                     R"({"graphPath":"me/friends","fields":["id","name","installed"]}})"},
        // Parameters that are not an object are left out, not sent broken.
        EnvelopeCase{"login", "[1,2]", R"({"calling_method_name":"login"})"},
        EnvelopeCase{"login", "{broken", R"({"calling_method_name":"login"})"},
        EnvelopeCase{"", R"({"a":"b"})", ""}));

TEST_F(HostTest, SendMessageHandsTheEnvelopeToTheHost)
{
    EXPECT_TRUE(host.sendMessage("openURL", R"({"url":"u"})"));
    EXPECT_TRUE(host.sendMessage("finish"));
    // A refused message leaves no record, which is why two messages are counted below and not
    // three.
    EXPECT_FALSE(host.sendMessage(""));
    // Fatal on purpose: the lines below index the list and would read past its end if it were
    // short.
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_EQ(host.messages()[0].name, "openURL");
    EXPECT_EQ(host.messages()[0].paramsJson, R"({"url":"u"})");
    EXPECT_EQ(host.messages()[0].envelope, R"({"calling_method_name":"openURL","calling_method_params":{"url":"u"}})");
    EXPECT_EQ(host.messages()[1].paramsJson, "");
    EXPECT_EQ(host.messagesNamed("finish").size(), 1u);
}

TEST_F(HostTest, SyncCallsCarryTheMethodAndAnswerFromTheScript)
{
    host.setSyncAnswer("NDKReceiver::adsAvailable", R"({"adsAvailable":true})");
    host.setSyncAnswer("NDKReceiver::broken", "not json");
    EXPECT_EQ(host.callSync("NDKReceiver::adsAvailable", ""), R"({"adsAvailable":true})");
    EXPECT_EQ(host.callSync("NDKReceiver::toLowerCase", R"({"string":"ABC"})"), "{}"); // unscripted
    EXPECT_EQ(host.callSync("NDKReceiver::broken", ""), "{}"); // a bad answer never reaches the game
    // Calls that fell back to "{}" are recorded too.
    ASSERT_EQ(host.syncCalls().size(), 3u);
    EXPECT_EQ(host.syncCalls()[1].method, "NDKReceiver::toLowerCase");
    // The method is added to the caller's own object, after its keys.
    EXPECT_EQ(host.syncCalls()[1].requestJson, R"({"string":"ABC","method":"NDKReceiver::toLowerCase"})");

    // The one-string form.
    EXPECT_EQ(host.callSync(R"({"method":"NDKReceiver::adsAvailable"})"), R"({"adsAvailable":true})");
    EXPECT_EQ(host.callSync(R"({"nomethod":1})"), "{}");
    EXPECT_EQ(host.callSync("garbage"), "{}");
    // Only the first of the three one-string calls names a method, so the count goes from 3 to 4.
    EXPECT_EQ(host.syncCalls().size(), 4u);
}

TEST_F(HostTest, CallbacksRunOnTheMainThreadAtTheNextFrame)
{
    std::vector<std::string> got;
    std::thread::id ranOn;
    host.registerCallback("QMFacebook", "sessionOpened", [&](const std::string& params) {
        got.push_back(params);
        ranOn = std::this_thread::get_id();
    });
    std::thread other([&] { host.deliverCallback("sessionOpened", R"({"from":"thread"})"); });
    // Joining first means the delivery is already queued when the frame runs, and that the check
    // of got cannot race with the other thread.
    other.join();
    EXPECT_TRUE(got.empty()) << "delivered outside the frame";
    runFrame();
    ASSERT_EQ(got, (std::vector<std::string>{R"({"from":"thread"})"}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(HostTest, FirstRegistrationOfANameGetsIt)
{
    std::vector<std::string> calls;
    host.registerCallback("qmdialogbox", "onPromptDismiss", [&](const std::string&) { calls.push_back("first"); });
    host.registerCallback("other", "onPromptDismiss", [&](const std::string&) { calls.push_back("second"); });
    host.fire("onPromptDismiss", R"({"buttonIndex":"0"})");
    host.fire("nobodyListens");
    runFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

    // With the first group gone, the later registration of the same name takes over, so it was
    // kept in waiting and not discarded.
    host.removeCallbacksInGroup("qmdialogbox");
    host.fire("onPromptDismiss");
    runFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(HostTest, CallbackRemovedBeforeTheFrameIsNotCalled)
{
    int calls = 0;
    host.registerCallback("AdsForCurrency", "onAdFinished", [&](const std::string&) { ++calls; });
    host.fire("onAdFinished");
    // The delivery is already queued here, so the callback has to be looked up when the frame
    // runs, not when it is fired.
    host.removeCallbacksInGroup("AdsForCurrency");
    runFrame();
    EXPECT_EQ(calls, 0);
}

TEST_F(HostTest, CallbackMayRemoveItsOwnGroup)
{
    int calls = 0;
    host.registerCallback("NorvellisTerms", "onTermsAccept", [&](const std::string&) {
        ++calls;
        // This removes the registration whose callback is still running. The second queued
        // delivery then finds no listener, so the count stays at 1.
        host.removeCallbacksInGroup("NorvellisTerms");
    });
    host.fire("onTermsAccept");
    host.fire("onTermsAccept");
    runFrame();
    EXPECT_EQ(calls, 1);
}

TEST_F(HostTest, IncomingEnvelopesAreParsedAndBadOnesDropped)
{
    std::vector<std::string> got;
    host.registerCallback("QMFacebook", "onMeRequestComplete", [&](const std::string& p) { got.push_back(p); });
    host.registerCallback("QMFacebook", "sessionOpened", [&](const std::string& p) { got.push_back("opened:" + p); });
    host.deliverEnvelope(
        R"({"calling_method_name":"onMeRequestComplete","calling_method_params":{"id":"7","name":"\u00c9mile"}})");
    // An envelope without parameters still reaches its callback, with an empty string, hence the
    // bare "opened:" below.
    host.deliverEnvelope(R"({"calling_method_name":"sessionOpened"})");
    // Three ways to be dropped: text that is not JSON, an array instead of an object, and an
    // object without a method name.
    host.deliverEnvelope("{not json");
    host.deliverEnvelope(R"(["calling_method_name"])");
    host.deliverEnvelope(R"({"calling_method_params":{}})");
    runFrame();
    EXPECT_EQ(got, (std::vector<std::string>{R"({"id":"7","name":"Émile"})", "opened:"}));
}

TEST_F(HostTest, DeliveryAfterTheHostIsGoneIsDropped)
{
    int calls = 0;
    {
        // Destroyed at the end of this block with a delivery still queued, so the queued work must
        // cope with its host being gone.
        ScriptedHost shortLived;
        shortLived.registerCallback("g", "n", [&](const std::string&) { ++calls; });
        shortLived.fire("n");
    }
    runFrame();
    EXPECT_EQ(calls, 0);
}

TEST_F(HostTest, ScriptedRepliesAnswerMessages)
{
    std::string state;
    host.setReply("login", "onSessionStateChange", R"({"state":"OPENED"})");
    host.registerCallback("QMFacebook", "onSessionStateChange", [&](const std::string& p) { state = p; });
    host.sendMessage("login");
    // The reply takes the same queue as other callbacks, so sendMessage returns before it arrives.
    EXPECT_EQ(state, "");
    runFrame();
    EXPECT_EQ(state, R"({"state":"OPENED"})");
}

TEST(HostCurrent, StandInUntilOneIsSet)
{
    // Kept by reference across the change of host, so the final comparison shows that the very
    // same object comes back.
    Host& standIn = Host::current();
    EXPECT_EQ(standIn.callSync("NDKReceiver::toLowerCase", R"({"string":"A"})"), "{}");
    EXPECT_TRUE(standIn.sendMessage("finish"));
    {
        ScriptedHost scripted;
        Host::setCurrent(&scripted);
        EXPECT_EQ(&Host::current(), &scripted);
    } // a host that goes away stops being current
    EXPECT_EQ(&Host::current(), &standIn);
}

} // namespace
