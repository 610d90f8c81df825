/*
 * Checks the host that stands in for the mobile platform on a desktop: case conversion, ads,
 * Facebook, notifications, web links, terms and dialogs. callSync returns its answer directly,
 * while answers to sendMessage come through registered callbacks once the main-thread queue runs.
 * Handlers set with setMessageHandler are called during sendMessage and replace the built-in
 * reaction. Notifications and accepted terms are kept as files in the writable folder, which the
 * fixture moves to a temporary one.
 */
#include "engine/base/MainThreadQueue.h"
#include "engine/services/FileUtils.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/TextCase.h"

#include "engine/TempDir.h"

#include <gtest/gtest.h>

#include <jansson.h>

#include <filesystem>

using platform::DesktopHost;

namespace {

// A callback's answer must not be expected before this has run; tests call it between sending a
// message and checking the result.
void runFrame()
{
    engine::MainThreadQueue::instance().runPending();
}

struct CaseRow {
    std::string mixed;
    std::string upper;
    std::string lower;
};

// Readable test names: text that is not valid UTF-8 is shown with \xHH.
void PrintTo(const CaseRow& row, std::ostream* out)
{
    // json_stringn returns null for bytes that are not valid UTF-8, which makes it the validity
    // check here.
    json_t* valid = json_stringn(row.mixed.data(), row.mixed.size());
    json_decref(valid);
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : row.mixed) {
        // Valid text is printed as it is. In broken text only printable ASCII is, and the byte
        // 0xC3 becomes \xC3 from its halves 12 and 3.
        if (valid || (c >= 0x20 && c < 0x7F)) {
            *out << static_cast<char>(c);
        } else {
            *out << "\\x" << hex[c >> 4] << hex[c & 15];
        }
    }
}

class TextCaseTable : public ::testing::TestWithParam<CaseRow> {};

// Both conversions start from the mixed text, so each row tests two independent results.
TEST_P(TextCaseTable, ConvertsEveryScript)
{
    EXPECT_EQ(platform::toUpperUtf8(GetParam().mixed), GetParam().upper);
    EXPECT_EQ(platform::toLowerUtf8(GetParam().mixed), GetParam().lower);
}

// Conversion goes letter by letter: "ß" has no single capital and stays, and scripts without case
// pass unchanged. The literals with broken bytes are split because a "b" right after \xff would be
// read as another hex digit.
INSTANTIATE_TEST_SUITE_P(Cases, TextCaseTable,
                         ::testing::Values(CaseRow{"École", "ÉCOLE", "école"}, CaseRow{"ÉCOLE", "ÉCOLE", "école"},
                                           CaseRow{"Hello, World 42!", "HELLO, WORLD 42!", "hello, world 42!"},
                                           CaseRow{"straße", "STRAßE", "straße"},
                                           CaseRow{"Привет Мир", "ПРИВЕТ МИР", "привет мир"},
                                           CaseRow{"Ωμέγα", "ΩΜΈΓΑ", "ωμέγα"},
                                           // A capital sigma ending a word lowers to the final form.
                                           CaseRow{"ΟΔΟΣ ΣΟΦΙΑ", "ΟΔΟΣ ΣΟΦΙΑ", "οδος σοφια"},
                                           CaseRow{"ÀÇÑÜ àçñü", "ÀÇÑÜ ÀÇÑÜ", "àçñü àçñü"},
                                           CaseRow{"日本語 한국어", "日本語 한국어", "日本語 한국어"},
                                           CaseRow{"", "", ""},
                                           // Broken bytes pass through; the rest still converts.
                                           CaseRow{"a\xff" "b\xc3", "A\xff" "B\xc3", "a\xff" "b\xc3"}));

class DesktopHostTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string savedWritable;
    // Constructed before SetUp changes the writable path, so the host has to look the path up when
    // it uses a file and not keep it from construction.
    DesktopHost host;

    void SetUp() override
    {
        savedWritable = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath(dir.path());
        // Clears turns left in the shared queue by earlier tests, so that they don't run in the
        // middle of this one.
        runFrame();
    }
    void TearDown() override
    {
        // Runs what is still queued while host and the temporary folder exist, and before the path
        // is switched back.
        runFrame();
        engine::FileUtils::getInstance().setWritablePath(savedWritable);
    }

    // The "string" of a case-conversion answer.
    std::string convert(const std::string& method, const std::string& text)
    {
        json_t* request = json_object();
        // The new string is handed over to the object, so releasing request later frees both.
        json_object_set_new(request, "string", json_string(text.c_str()));
        char* dumped = json_dumps(request, JSON_COMPACT | JSON_ENSURE_ASCII);
        std::string answer = host.callSync(method, dumped);
        std::free(dumped);
        json_decref(request);
        json_error_t error;
        json_t* parsed = json_loads(answer.c_str(), 0, &error);
        const char* value = json_string_value(json_object_get(parsed, "string"));
        std::string out = value ? value : "<none>";
        json_decref(parsed);
        return out;
    }
};

TEST_F(DesktopHostTest, AnswersCaseConversionThroughTheSynchronousCall)
{
    EXPECT_EQ(convert("NDKReceiver::toUpperCase", "école"), "ÉCOLE");
    EXPECT_EQ(convert("NDKReceiver::toLowerCase", "ÉCOLE"), "école");
    EXPECT_EQ(convert("NDKReceiver::toLowerCase", "ΣΟΦΙΑ"), "σοφια");
    EXPECT_EQ(host.callSync("NDKReceiver::toLowerCase", ""), R"({"string":""})"); // no "string": empty
}

TEST_F(DesktopHostTest, AdsAreUnavailable)
{
    EXPECT_EQ(host.callSync("NDKReceiver::adsAvailable", ""), R"({"adsAvailable":false})");
    EXPECT_EQ(host.callSync("NDKReceiver::redeemCurrency", ""), R"({"currencyEarned":0})");
    // A method the host does not know is answered with an empty object, so callers can still parse
    // the result.
    EXPECT_EQ(host.callSync("NDKReceiver::unknown", ""), "{}");

    std::string finished;
    host.registerCallback("AdsForCurrency", "onAdFinished", [&](const std::string& p) { finished = p; });
    host.sendMessage("showBrandConnect");
    runFrame();
    // The offer is still answered, with zero credits, so a caller waiting for its end is not left
    // hanging. The credits are text here, whereas currencyEarned above is a number.
    EXPECT_EQ(finished, R"({"receivedCredits":"0"})");
}

struct FacebookRow {
    std::string message;
    std::string callback;
    std::string params;
};

void PrintTo(const FacebookRow& row, std::ostream* out)
{
    *out << row.message;
}

class DesktopFacebook : public DesktopHostTest, public ::testing::WithParamInterface<FacebookRow> {};

TEST_P(DesktopFacebook, AnswersAsUnavailable)
{
    // The marker tells a callback that was not called from one called with empty parameters.
    std::string got = "<none>";
    host.registerCallback("QMFacebook", GetParam().callback, [&](const std::string& p) { got = p; });
    host.sendMessage(GetParam().message);
    runFrame();
    EXPECT_EQ(got, GetParam().params);
}

// Log-in, cached session and friends are answered with a failure or an empty result. The meRequest
// row expects the marker, meaning that no profile is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopFacebook,
    ::testing::Values(FacebookRow{"login", "onSessionStateChange", R"({"state":"CLOSED_LOGIN_FAILED"})"},
                      FacebookRow{"checkForCachedSession", "onFinishCheckCachedSession",
                                  R"({"cachedSessionAvailable":"0"})"},
                      FacebookRow{"executeGraphPathRequest", "onFriendsWithAppComplete", R"({"data":[]})"},
                      FacebookRow{"meRequest", "onMeRequestComplete", "<none>"}));

TEST_F(DesktopHostTest, NotificationsAreKeptInAFileByRequestCode)
{
    host.sendMessage("setNotification", R"({"timeFire":"2014-5-6 7:08:09","message":"Done!","requestCode":"17"})");
    // The same request code as above, so this entry replaces the first instead of joining it.
    host.sendMessage("setNotification", R"({"timeFire":"2014-5-7 7:08:09","message":"Again","requestCode":"17"})");
    host.sendMessage("setNotification", R"({"timeFire":"2014-5-8 0:00:00","message":"Other","requestCode":"99"})");
    // Without a request code there is no key to store it under, and it is dropped; that leaves two
    // entries.
    host.sendMessage("setNotification", R"({"message":"no code"})");
    ASSERT_TRUE(std::filesystem::exists(dir.path() + DesktopHost::NOTIFICATIONS_FILE));

    // A second host has seen none of the messages, so what it reports must come from the file.
    DesktopHost restarted; // reads the same file
    auto pending = restarted.pendingNotifications();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending["17"], R"({"timeFire":"2014-5-7 7:08:09","message":"Again","requestCode":"17"})");

    // The time differs from the stored one: removal goes by the request code alone.
    restarted.sendMessage("removeNotification", R"({"timeFire":"x","message":"Again","requestCode":"17"})");
    restarted.sendMessage("removeNotification", R"({"requestCode":"12345"})"); // unknown: nothing
    // Asks the first host after the second removed an entry, so the list must be read from the
    // file again and not from a copy in memory.
    pending = host.pendingNotifications();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.count("99"), 1u);
}

TEST_F(DesktopHostTest, CorruptNotificationFileStartsANewList)
{
    // Text that can't be parsed counts as an empty list and must not block later entries from
    // being stored.
    dir.write(DesktopHost::NOTIFICATIONS_FILE, "{{{");
    EXPECT_TRUE(host.pendingNotifications().empty());
    host.sendMessage("setNotification", R"({"message":"m","requestCode":"1"})");
    EXPECT_EQ(host.pendingNotifications().size(), 1u);
}

TEST_F(DesktopHostTest, FinishAsksTheAppToExit)
{
    int exits = 0;
    host.setExitHandler([&] { ++exits; });
    EXPECT_FALSE(host.exitRequested());
    host.sendMessage("finish");
    EXPECT_TRUE(host.exitRequested());
    EXPECT_EQ(exits, 1);
}

TEST_F(DesktopHostTest, OpenUrlIsRecordedAndHandlersTakeOverMessages)
{
    host.sendMessage("openURL", R"({"url":"http://127.0.0.1/help"})");
    EXPECT_EQ(host.openedUrls(), (std::vector<std::string>{"http://127.0.0.1/help"}));

    std::string shown;
    host.setMessageHandler("showDialogBox", [&](const DesktopHost::Message& m) { shown = m.paramsJson; });
    host.sendMessage("showDialogBox", R"({"title":"T"})");
    EXPECT_EQ(shown, R"({"title":"T"})");
    // With a handler in place, the built-in reaction to "finish" does not happen, so exitRequested
    // stays false.
    host.setMessageHandler("finish", [](const DesktopHost::Message&) {}); // the app may keep the game open
    host.sendMessage("finish");
    EXPECT_FALSE(host.exitRequested());
}

TEST_F(DesktopHostTest, TermsAreAcceptedOnTheDesktop)
{
    std::string answer;
    host.registerCallback("NorvellisTerms", "onTermsAccept", [&](const std::string& p) { answer = p; });
    // No handler is set for the screen, so the host accepts by itself: it answers that the age
    // criteria are met and leaves the marker file.
    host.sendMessage("showTermsUI");
    runFrame();
    EXPECT_EQ(answer, R"({"ageVerificationCriteriaMet":"1"})");
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "termsAccepted"));
}

TEST_F(DesktopHostTest, TermsScreenOnlyTheFirstTimeAndItsAnswerLeavesTheMarkers)
{
    std::vector<std::string> answers;
    host.registerCallback("NorvellisTerms", "onTermsAccept", [&](const std::string& p) { answers.push_back(p); });
    int screens = 0;
    // The handler plays the part of the terms screen, so the host gives no answer until
    // acceptTerms is called.
    host.setMessageHandler("showTermsUI", [&](const DesktopHost::Message&) { ++screens; });
    host.sendMessage("showTermsUI");
    runFrame();
    EXPECT_EQ(screens, 1);
    EXPECT_TRUE(answers.empty()) << "the screen answers, when the player accepts";
    EXPECT_FALSE(DesktopHost::termsAccepted());

    // The argument means underage: it turns the answer into "0" and adds the userIsUnderage
    // marker.
    host.acceptTerms(true);
    runFrame();
    EXPECT_EQ(answers, std::vector<std::string>{R"({"ageVerificationCriteriaMet":"0"})"});
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "termsAccepted"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "userIsUnderage"));

    // Accepted: answered at once from the markers, no screen.
    host.sendMessage("showTermsUI");
    runFrame();
    EXPECT_EQ(screens, 1);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], R"({"ageVerificationCriteriaMet":"0"})");
    // Deleting the marker changes the next answer to "1", which shows that the files are consulted
    // on each request.
    std::filesystem::remove(dir.path() + "userIsUnderage");
    host.sendMessage("showTermsUI");
    runFrame();
    EXPECT_EQ(answers.back(), R"({"ageVerificationCriteriaMet":"1"})");
}

TEST_F(DesktopHostTest, DialogAnswersAreTextAndADialogWithoutAWindowIsNegative)
{
    std::vector<std::string> answers;
    host.registerCallback("qmdialogbox", "onPromptDismiss", [&](const std::string& p) { answers.push_back(p); });
    // The answers carry "1" and "0" as text, and quotes in the player's input must be escaped to
    // keep the parameters valid JSON.
    host.answerDialog(true, "Zoë \"12\"");
    host.answerDialog(false, "");
    ::testing::internal::CaptureStderr();
    // Nothing handles this message, so the host answers as if the dialog had been declined, and
    // logs that. The caller thus still gets its onPromptDismiss.
    host.sendMessage("showDialogBox", R"({"dialog_title":"T"})");
    runFrame();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("answered negative"), std::string::npos);
    EXPECT_EQ(answers, (std::vector<std::string>{R"({"positiveTapped":"1","inputString":"Zoë \"12\""})",
                                                 R"({"positiveTapped":"0","inputString":""})",
                                                 R"({"positiveTapped":"0","inputString":""})"}));
}

TEST_F(DesktopHostTest, OffersAreReportedUnavailableOnce)
{
    ::testing::internal::CaptureStderr();
    host.sendMessage("activateUI");
    host.sendMessage("deactivateUI");
    host.sendMessage("activateUI");
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Once for the process: an earlier test may have said it already.
    const auto first = log.find("offers are unavailable");
    // No mention at all is fine too; only a second one in this log is an error. The search resumes
    // one character after the first hit to avoid finding it again.
    if (first != std::string::npos) {
        EXPECT_EQ(log.find("offers are unavailable", first + 1), std::string::npos) << log;
    }
    // Both messages must be recognised by the host, even though it does nothing more than report
    // once.
    EXPECT_EQ(log.find("not handled"), std::string::npos) << log;
}

} // namespace
