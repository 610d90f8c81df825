/*
 * Drives the message bridge, the synchronous native calls, the local notification store and the
 * publisher's terms and offers against a scripted host, comparing the JSON that goes out and the
 * engine objects that come back. Outgoing messages can be read from the host at once, while a
 * callback fired at the host is looked for after a step(). Listeners are registered through static
 * calls on the bridge, so the fixture removes its groups before it gives the listeners up. The
 * notification and terms tests also depend on files under the writable path and delete them first,
 * so that an earlier run can't decide the result.
 */
#include "ShellTestSupport.h"

#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "platform/MessageBridge.h"
#include "platform/NdkBridge.h"
#include "shell/NorvellisOffers.h"
#include "shell/NorvellisTerms.h"
#include "shell/NorvellisTermsDelegate.h"
#include "state/Constants.h"
#include "state/QMNotification.h"
#include "state/Utilities.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A target that records what the bridge handed it.
class Listener : public engine::Node {
public:
    // The result is autoreleased, so a caller that steps the game must retain it first, as
    // BridgeTest::listener() does.
    static Listener* create(const std::string& name)
    {
        auto* listener = new Listener();
        listener->name = name;
        listener->autorelease();
        return listener;
    }
    void onAnswer(engine::Node* node, engine::Ref* data)
    {
        // A call carrying some other node is recorded as "wrong node", so comparing calls with the
        // listener's own name checks the target as well as the number of calls.
        calls.push_back(node == this ? name : "wrong node");
        received = engine::dynamicCast<engine::Dictionary>(data);
        // The retain keeps the dictionary readable after the step that delivered it. Data that is
        // null or no dictionary leaves received null.
        if (received) {
            received->retain();
        }
    }
    ~Listener() override
    {
        if (received) {
            received->release();
        }
    }
    std::string name;
    std::vector<std::string> calls;
    engine::Dictionary* received = nullptr;
};

// Gives "(none)" for a null dictionary, a missing key or a value that isn't a String, which keeps
// those cases apart from a String that is present but empty.
std::string textAt(engine::Dictionary* dict, const std::string& key)
{
    auto* value = dict ? engine::dynamicCast<engine::String>(dict->objectForKey(key)) : nullptr;
    return value ? value->getStdString() : "(none)";
}

class BridgeTest : public shelltest::ShellTest {
protected:
    void TearDown() override
    {
        // The registrations go before the listeners: they name the listeners as targets, and the
        // releases below may free them.
        for (const char* group : {"test", "other"}) {
            MessageBridge::RemoveSelectorsInGroup(group);
        }
        // Pairs with the retain in listener(); the vector itself holds plain pointers and frees
        // nothing.
        for (Listener* listener : listeners_) {
            listener->release();
        }
        ShellTest::TearDown();
    }
    // Kept for the whole test: frames drain the autorelease pool.
    Listener* listener(const std::string& name)
    {
        Listener* made = Listener::create(name);
        made->retain();
        listeners_.push_back(made);
        return made;
    }
    std::vector<Listener*> listeners_;
    // std::filesystem::remove returns false for a file that isn't there, so a test may call this
    // before the file was ever written.
    void removeWritable(const std::string& name) { std::filesystem::remove(constants::writablePath() + name); }
};

// Scalars leave as JSON strings, inside the array too: -42 becomes "-42" and true becomes "1". The
// whole envelope is compared as one text, so the order of the keys counts as well, and it is the
// order in which they were set.
TEST_F(BridgeTest, ParametersGoOutAsTextInOneEnvelope)
{
    engine::Dictionary* params = engine::Dictionary::create();
    params->setObject(engine::String::create("Zenara ü"), "name");
    params->setObject(engine::Integer::create(-42), "count");
    // 2.5 and 0.125 are exact in binary, so the expected text needs no allowance for rounding.
    params->setObject(engine::Double::create(2.5), "ratio");
    params->setObject(engine::Float::create(0.125f), "scale");
    params->setObject(engine::Bool::create(true), "yes");
    params->setObject(engine::Bool::create(false), "no");
    engine::Array* list = engine::Array::create();
    list->addObject(engine::Integer::create(7));
    list->addObject(engine::String::create("x"));
    params->setObject(list, "list");
    MessageBridge::SendMessageWithParams("someMessage", params);
    MessageBridge::SendMessageWithParams("noParams", nullptr);
    MessageBridge::SendMessageWithParams("", params);

    ASSERT_EQ(host.messages().size(), 2u) << "an empty name sends nothing";
    // The ü has to come out as an escape with upper-case hex digits, which keeps the envelope
    // plain ASCII.
    EXPECT_EQ(host.messages()[0].envelope,
              R"({"calling_method_name":"someMessage","calling_method_params":{"name":"Zenara \u00FC","count":"-42",)"
              R"("ratio":"2.5","scale":"0.125","yes":"1","no":"0","list":["7","x"]}})");
    // With null parameters the calling_method_params key is left out altogether, not sent as an
    // empty object.
    EXPECT_EQ(host.messages()[1].envelope, R"({"calling_method_name":"noParams"})");
}

TEST_F(BridgeTest, IncomingScalarsArriveAsText)
{
    Listener* listener = this->listener("a");
    MessageBridge::AddSelector("test", "answer", &Listener::onAnswer, listener);
    host.fire("answer", R"({"s":"t","i":12,"r":0.1,"t":true,"f":false,"n":null,"o":{"k":[1,"2"]}})");
    // The callback is delivered during the step; received is looked at only after it.
    step();
    ASSERT_NE(listener->received, nullptr);
    engine::Dictionary* got = listener->received;
    EXPECT_EQ(textAt(got, "s"), "t");
    EXPECT_EQ(textAt(got, "i"), "12");
    // 0.1 has no exact binary form, so this fails if the number is written with all its digits
    // instead of the short form.
    EXPECT_EQ(textAt(got, "r"), "0.1");
    EXPECT_EQ(textAt(got, "t"), "1");
    EXPECT_EQ(textAt(got, "f"), "0");
    EXPECT_EQ(got->objectForKey("n"), nullptr) << "null gives no value";
    // Containers keep their shape and only the scalars within them turn into text: the number 1 in
    // the nested array is read back as the String "1".
    auto* inner = engine::dynamicCast<engine::Dictionary>(got->objectForKey("o"));
    ASSERT_NE(inner, nullptr);
    auto* array = engine::dynamicCast<engine::Array>(inner->objectForKey("k"));
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->count(), 2u);
    EXPECT_EQ(engine::dynamicCast<engine::String>(array->objectAtIndex(0))->getStdString(), "1");
}

TEST_F(BridgeTest, FirstRegistrationOfANameTakesTheCallbackWhateverTheGroup)
{
    Listener* first = listener("first");
    Listener* second = listener("second");
    // Both listeners wait for the same name, and the one registered first is in the other group.
    // Groups matter for removal only, not for who is called.
    MessageBridge::AddSelector("other", "answer", &Listener::onAnswer, first);
    MessageBridge::AddSelector("test", "answer", &Listener::onAnswer, second);
    host.fire("answer", "{}");
    host.fire("unknown", "{}");
    step();
    EXPECT_EQ(first->calls, std::vector<std::string>{"first"});
    EXPECT_TRUE(second->calls.empty());

    // With the first registration gone, the second is the earliest left for the name and takes the
    // next callback. The first listener's count must stay at 1.
    MessageBridge::RemoveSelectorsInGroup("other");
    host.fire("answer", "{}");
    step();
    EXPECT_EQ(second->calls, std::vector<std::string>{"second"});
    EXPECT_EQ(first->calls.size(), 1u);
}

TEST_F(BridgeTest, ARegistrationOutlivesASwapOfHosts)
{
    Listener* listener = this->listener("a");
    MessageBridge::AddSelector("test", "answer", &Listener::onAnswer, listener);
    platform::ScriptedHost later;
    // The listener was registered while the fixture's host was current. attach() follows the swap,
    // so that it finds the new host, and the registration isn't repeated.
    platform::Host::setCurrent(&later);
    MessageBridge::attach();
    later.fire("answer", "{}");
    step();
    // The later host is a local whose address was handed to setCurrent(), so the fixture's host
    // must be current again before this scope ends.
    platform::Host::setCurrent(&host);
    EXPECT_EQ(listener->calls.size(), 1u);
}

// Unlike the messages above, this path keeps the types: 5 goes out as a number and false as a
// boolean, and the answer comes back as Integer, Double and Bool. The method's name travels in the
// same object, after the parameters.
TEST_F(BridgeTest, SynchronousCallsConvertBothWaysAndFillTheErrorCode)
{
    host.setSyncAnswer("NDKReceiver::redeemCurrency", R"({"errorCode":3,"amount":2.5,"ok":true,"gone":null})");
    engine::Dictionary* params = engine::Dictionary::create();
    params->setObject(engine::Integer::create(5), "n");
    params->setObject(engine::Bool::create(false), "b");
    int error = 0;
    engine::Dictionary* answer = NdkBridge::callNative("NDKReceiver::redeemCurrency", params, &error);
    ASSERT_EQ(host.syncCalls().size(), 1u);
    EXPECT_EQ(host.syncCalls()[0].requestJson, R"({"n":5,"b":false,"method":"NDKReceiver::redeemCurrency"})");
    // The code is copied out of the answer's errorCode entry, which also stays in the dictionary.
    EXPECT_EQ(error, 3);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(answer->objectForKey("errorCode"))->getValue(), 3);
    EXPECT_DOUBLE_EQ(engine::dynamicCast<engine::Double>(answer->objectForKey("amount"))->getValue(), 2.5);
    EXPECT_TRUE(engine::dynamicCast<engine::Bool>(answer->objectForKey("ok"))->getValue());
    // A null is kept here as an empty String, whereas the callback path drops the key. textAt()
    // would give "(none)" if it were missing.
    EXPECT_EQ(textAt(answer, "gone"), "") << "null reads as the empty text";

    // Without an error place the code is only in the dictionary.
    EXPECT_NE(NdkBridge::callNative("NDKReceiver::redeemCurrency", nullptr, nullptr), nullptr);
    // An unknown method, or none, gives an empty dictionary.
    engine::Dictionary* unknown = NdkBridge::callNative("NDKReceiver::nothing");
    ASSERT_NE(unknown, nullptr);
    // The result is an empty dictionary and not null, also when the request names no method at
    // all.
    EXPECT_EQ(unknown->count(), 0u);
    EXPECT_EQ(NdkBridge::callNative(engine::Dictionary::create(), nullptr)->count(), 0u);
}

// ---- local notifications ----

TEST_F(BridgeTest, NotificationStoreKeepsOneEntryPerKeyAndSendsTheSameCode)
{
    // The count of one entry further down only means something if the store starts out empty.
    removeWritable(QMNotification::STORE_FILE);
    QMNotification::create("2027-01-01 10:00:00", "Your house is ready", "construct5");
    QMNotification::create("2027-01-01 11:00:00", "Your house is ready", "construct5");
    const auto sent = host.messagesNamed("setNotification");
    ASSERT_EQ(sent.size(), 2u);
    // The code is derived from the key alone, so scheduling the same key at a new time repeats the
    // code of the first notification.
    const std::string code = std::to_string(QMNotification::getHash("construct5"));
    for (const auto& message : sent) {
        // The closing quote is part of the search, so a longer code that merely begins with the
        // same digits doesn't match.
        EXPECT_NE(message.paramsJson.find(R"("requestCode":")" + code + "\""), std::string::npos) << message.paramsJson;
    }
    engine::Dictionary* store = engine::FileUtils::getInstance().dictionaryWithContentsOfFile(QMNotification::getSavePath());
    ASSERT_NE(store, nullptr);
    // The second create() replaced the entry of the first, which is why the time found below is
    // 11:00 and not 10:00.
    EXPECT_EQ(store->count(), 1u);
    EXPECT_EQ(textAt(engine::dynamicCast<engine::Dictionary>(store->objectForKey("construct5")), "timeFire"),
              "2027-01-01 11:00:00");

    QMNotification::create()->remove("construct5");
    QMNotification::create()->remove("neverSet");
    const auto removed = host.messagesNamed("removeNotification");
    ASSERT_EQ(removed.size(), 1u) << "a key never set sends nothing";
    // The removal repeats the parameters of the latest scheduling, the second of the two sent.
    EXPECT_EQ(removed[0].paramsJson, sent[1].paramsJson);
}

TEST_F(BridgeTest, NotificationPayloadWithMissingEntriesIsSafe)
{
    removeWritable(QMNotification::STORE_FILE);
    // No "time": it fires now. Missing key or message: nothing is scheduled.
    engine::Dictionary* userInfo = engine::Dictionary::create();
    userInfo->setObject(engine::String::create("newClone"), "uniqueKey");
    engine::Dictionary* noTime = engine::Dictionary::create();
    noTime->setObject(engine::String::create("Clone arrived"), "message");
    noTime->setObject(userInfo, "userinfo");
    EXPECT_TRUE(Utilities::scheduleNotificationWithDictionary(noTime));
    engine::Dictionary* empty = engine::Dictionary::create();
    EXPECT_FALSE(Utilities::scheduleNotificationWithDictionary(empty));
    // One message for two calls: the dictionary without a message returned false and reached the
    // host with nothing.
    ASSERT_EQ(host.messagesNamed("setNotification").size(), 1u);

    // A store whose entry is not a dictionary, or lacks entries, is read safely.
    engine::FileUtils::writeFileAtomically(QMNotification::getSavePath(),
                                           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>odd</key>"
                                           "<string>x</string><key>bare</key><dict/><key>edited</key><dict><key>requestCode</key>"
                                           "<integer>5</integer></dict></dict></plist>");
    // Three removals give two messages. The "odd" entry is a text, not a dictionary, and sends
    // nothing; "bare" is an empty dictionary and sends empty parameters; "edited" holds the
    // integer 5 and sends it as "5".
    QMNotification::create()->remove("odd");
    QMNotification::create()->remove("bare");
    QMNotification::create()->remove("edited");
    const auto removed = host.messagesNamed("removeNotification");
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].paramsJson, "{}");
    EXPECT_EQ(removed[1].paramsJson, R"({"requestCode":"5"})") << "numbers go out as text";
}

// ---- publisher terms and offers ----

class TermsRecorder : public NorvellisTermsDelegate {
public:
    void onTermsAccept(bool criteriaMet) override { answers.push_back(criteriaMet); }
    std::vector<bool> answers;
};

TEST_F(BridgeTest, TermsAnswerReadsFalseAndZeroAsNotMet)
{
    NorvellisTerms* terms = NorvellisTerms::instance();
    ASSERT_EQ(terms, NorvellisTerms::instance());
    TermsRecorder recorder;
    // The terms object is shared and outlives this test, while the recorder is a local. The
    // delegate is therefore cleared before the assertions below, one of which can leave the test
    // early.
    terms->setDelegate(&recorder);
    struct Case {
        const char* params;
        bool met;
    };
    // A missing key and an empty text count as not met, like "0" and "false". A boolean true and
    // the text "yes" count as met.
    const Case cases[] = {
        {R"({"ageVerificationCriteriaMet":"1"})", true},   {R"({"ageVerificationCriteriaMet":"yes"})", true},
        {R"({"ageVerificationCriteriaMet":true})", true},  {R"({"ageVerificationCriteriaMet":"0"})", false},
        {R"({"ageVerificationCriteriaMet":"false"})", false}, {R"({"ageVerificationCriteriaMet":""})", false},
        {R"({})", false},
    };
    // The callbacks are all fired before the single step, so they must be delivered in the order
    // fired for answers[i] to belong to cases[i].
    for (const Case& c : cases) {
        host.fire("onTermsAccept", c.params);
    }
    host.fire("onTermsAccept"); // no data: nothing happens
    step();
    terms->setDelegate(nullptr);
    // Eight callbacks were fired, but the one without data must add no answer, which leaves seven.
    ASSERT_EQ(recorder.answers.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(recorder.answers[i], cases[i].met) << cases[i].params;
    }
}

TEST_F(BridgeTest, TermsMarkersAndMessagesWithoutParameters)
{
    removeWritable(NorvellisTerms::ACCEPTED_MARKER);
    removeWritable(NorvellisTerms::UNDERAGE_MARKER);
    EXPECT_TRUE(NorvellisTerms::shouldShowTerms());
    EXPECT_FALSE(NorvellisTerms::isUserUnderage());
    // Both markers are written with no content: that the file exists is what decides, not what it
    // holds.
    engine::FileUtils::writeFileAtomically(constants::writablePath() + NorvellisTerms::ACCEPTED_MARKER, "");
    engine::FileUtils::writeFileAtomically(constants::writablePath() + NorvellisTerms::UNDERAGE_MARKER, "");
    EXPECT_FALSE(NorvellisTerms::shouldShowTerms());
    EXPECT_TRUE(NorvellisTerms::isUserUnderage());
    // Removed again so that the markers don't carry over into a later test.
    removeWritable(NorvellisTerms::ACCEPTED_MARKER);
    removeWritable(NorvellisTerms::UNDERAGE_MARKER);

    NorvellisTerms::instance()->showTermsUI();
    NorvellisOffers::activateUI();
    NorvellisOffers::deactivateUI();
    ASSERT_EQ(host.messages().size(), 3u);
    EXPECT_EQ(host.messages()[0].envelope, R"({"calling_method_name":"showTermsUI"})");
    EXPECT_EQ(host.messages()[1].envelope, R"({"calling_method_name":"activateUI"})");
    EXPECT_EQ(host.messages()[2].envelope, R"({"calling_method_name":"deactivateUI"})");
}

} // namespace
