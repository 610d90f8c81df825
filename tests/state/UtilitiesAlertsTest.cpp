/*
 * Exercises the player-facing messages of Utilities: error and confirmation texts, reminders
 * handed to the platform host, and easter-egg alerts, along with the reminder request code, the
 * firework colours and the building sound flag. AlertsTest makes a scripted host current, so a
 * reminder can be followed from its request dictionary to the recorded host message and on to its
 * entry in notifications.plist, which a later removal reads back. Tests of fire times fix the
 * clock first, because those times are computed from the current time. EasterEggTest builds on the
 * same fixture and adds its own mission system and a notification observer.
 */
#include "state/Utilities.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/Json.h"
#include "engine/base/String.h"
#include "engine/services/NotificationCenter.h"
#include "progression/MissionSystem.h"
#include "state/QMNotification.h"

#include "UtilitiesTestSupport.h"

#include <ctime>

namespace {

class AlertsTest : public UtilitiesTest {
protected:
    void SetUp() override
    {
        UtilitiesTest::SetUp();
        // Installed after the base set-up, so the test bodies talk to the recording host unless
        // they switch to another one.
        platform::Host::setCurrent(&scripted_);
        // Case conversion as the desktop would answer it, without recording.
        scripted_.setSyncAnswer("NDKReceiver::toLowerCase", "{}");
    }

    static std::string text(engine::String* s) { return s ? s->getStdString() : "<none>"; }

    // Builds a complete reminder request: the delay in seconds from now, the message, and a nested
    // "userinfo" dictionary whose "uniqueKey" identifies the reminder. Tests of refusal start from
    // this and take one part away.
    static engine::Dictionary* request(int seconds, const std::string& message, const std::string& key)
    {
        engine::Dictionary* userInfo = engine::Dictionary::create();
        userInfo->setObject(engine::String::create(key), "uniqueKey");
        engine::Dictionary* r = engine::Dictionary::create();
        r->setObject(engine::Integer::create(seconds), "time");
        r->setObject(engine::String::create(message), "message");
        r->setObject(userInfo, "userinfo");
        return r;
    }

    // Turns local calendar fields into epoch seconds. Fire times are written in local time, so
    // going through mktime lets the expected texts hold in whatever time zone the tests run.
    static std::time_t localEpoch(int year, int month, int day, int hour, int minute, int second)
    {
        std::tm t{};
        // The tm structure counts years from 1900 and months from 0, so December 2026 is stored as
        // 126 and 11.
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        // A negative value lets mktime work out whether daylight saving applies. The zero left by
        // the initialiser would claim standard time and could move a summer time by an hour.
        t.tm_isdst = -1;
        return std::mktime(&t);
    }

    // The current host is a pointer to this member, so it must stay alive for as long as calls may
    // reach the host.
    platform::ScriptedHost scripted_;
};

TEST_F(AlertsTest, ErrorTextsByCode)
{
    chooseCatalogue("en.mo");
    EXPECT_EQ(text(Utilities::getErrorText(1)), "NOT ENOUGH COINS");
    // Codes 1 and 3333 share one text; comparing the two calls keeps them tied together.
    EXPECT_EQ(text(Utilities::getErrorText(1)), text(Utilities::getErrorText(3333)));
    EXPECT_EQ(text(Utilities::getErrorText(2)), "TERRAIN ALREADY OCCUPIED");
    EXPECT_EQ(text(Utilities::getErrorText(3334)), "NOT ENOUGH ZENIUM");
    EXPECT_EQ(text(Utilities::getErrorText(3335)), "NOT ENOUGH LAND");
    EXPECT_EQ(text(Utilities::getErrorText(3336)), "NOT ENOUGH MUZENIUM");
    // These lie beside the known codes, or are zero or negative. An unknown code gives null, not
    // an empty string, so callers have to check for it.
    for (int code : {0, 3, 4, 3332, 3337, -1}) {
        EXPECT_EQ(Utilities::getErrorText(code), nullptr) << code;
    }
}

TEST_F(AlertsTest, ConfirmationTextsFillTheTranslatedFormat)
{
    chooseCatalogue("en.mo");
    // The second argument is the amount put into the translated format: 25 becomes "25u". The
    // other kinds are asked with 0 and their texts show no number.
    EXPECT_EQ(text(Utilities::getZeniumText(1, 25)), "SPEND 25u TO CONTINUE?");
    EXPECT_EQ(text(Utilities::getZeniumText(2, 0)), "TERRAIN ALREADY OCCUPIED");
    EXPECT_EQ(text(Utilities::getZeniumText(3, 0)), "CONFIRM CONVERSION?");
    EXPECT_EQ(Utilities::getZeniumText(4, 0), nullptr);

    platform::Host::setCurrent(&host_); // real lower-casing for French
    chooseCatalogue("fr.mo");
    EXPECT_EQ(text(Utilities::getZeniumText(1, 7)), "dépenser 7u pour continuer ?");
    EXPECT_EQ(text(Utilities::getErrorText(3334)), "pas assez de zénium");
}

TEST_F(AlertsTest, FireTimeCrossesMidnightIntoTheNextDay)
{
    // With the clock fixed at 23:59:30 on 31 December, 60 seconds carry through the minute, hour,
    // day, month and year to 00:00:30 on 1 January.
    engine::Clock::instance().useVirtualTime(static_cast<double>(localEpoch(2026, 12, 31, 23, 59, 30)));
    EXPECT_EQ(Utilities::notificationFireTime(60), "2027-01-01 00:00:30");
    EXPECT_EQ(Utilities::notificationFireTime(0), "2026-12-31 23:59:30");
}

TEST_F(AlertsTest, SchedulingSendsAndStoresUnderTheKey)
{
    engine::Clock::instance().useVirtualTime(static_cast<double>(localEpoch(2026, 3, 1, 10, 0, 0)));
    ASSERT_TRUE(Utilities::scheduleNotificationWithDictionary(request(3600, "Your house is ready", "construct5")));
    // The same key is scheduled twice with different delays: from 10:00:00, 3600 seconds lead to
    // 11:00:00 and 7200 to 12:00:00. Both are sent, but the second replaces the first in the
    // store.
    ASSERT_TRUE(Utilities::scheduleNotificationWithDictionary(request(7200, "Your house is ready", "construct5")));

    auto sent = scripted_.messagesNamed("setNotification");
    ASSERT_EQ(sent.size(), 2u);
    engine::Dictionary* first = engine::Json::toDictionary(sent[0].paramsJson);
    engine::Dictionary* second = engine::Json::toDictionary(sent[1].paramsJson);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Utilities::getValueSafely(first, "timeFire"), "2026-03-01 11:00:00");
    EXPECT_EQ(Utilities::getValueSafely(second, "timeFire"), "2026-03-01 12:00:00");
    EXPECT_EQ(Utilities::getValueSafely(first, "message"), "Your house is ready");
    // getValueSafely returns an empty string for anything but a string, so this also shows that
    // the code travels as text. It depends on the key alone, which is why both messages carry the
    // same one.
    EXPECT_EQ(Utilities::getValueSafely(first, "requestCode"), std::to_string(QMNotification::getHash("construct5")));
    EXPECT_EQ(Utilities::getValueSafely(first, "requestCode"), Utilities::getValueSafely(second, "requestCode"));

    engine::Dictionary* store = engine::FileUtils::getInstance().dictionaryWithContentsOfFile(dir_.path() + "notifications.plist");
    ASSERT_NE(store, nullptr);
    // Two messages but one entry: the store is keyed by the unique key and keeps the latest fire
    // time.
    EXPECT_EQ(store->count(), 1u);
    auto* kept = engine::dynamicCast<engine::Dictionary>(store->objectForKey("construct5"));
    EXPECT_EQ(Utilities::getValueSafely(kept, "timeFire"), "2026-03-01 12:00:00");
}

TEST_F(AlertsTest, RemovingSendsTheStoredParametersOfKnownKeysOnly)
{
    ASSERT_TRUE(Utilities::scheduleNotificationWithDictionary(request(60, "Clone arrived", "newClone")));
    engine::Dictionary* keys = engine::Dictionary::create();
    // The reminders to cancel are named by the values of this dictionary; the keys "a" and "b"
    // only keep the entries apart.
    keys->setObject(engine::String::create("newClone"), "a");
    keys->setObject(engine::String::create("neverSet"), "b");
    Utilities::removeScheduleNotificationWithUserInfo(keys);

    auto removed = scripted_.messagesNamed("removeNotification");
    ASSERT_EQ(removed.size(), 1u);
    // The cancel message repeats the stored parameters exactly as they were sent when scheduling.
    // A key that was never scheduled has none, so it sends nothing.
    EXPECT_EQ(removed[0].paramsJson, scripted_.messagesNamed("setNotification")[0].paramsJson);

    // The entry stays, so the same reminder can be cancelled again.
    Utilities::removeScheduleNotificationWithUserInfo(keys);
    EXPECT_EQ(scripted_.messagesNamed("removeNotification").size(), 2u);
    Utilities::removeScheduleNotificationWithUserInfo(nullptr);
}

TEST_F(AlertsTest, RemovingWithoutAStoreSendsNothing)
{
    // Nothing has been scheduled in this test, so there are no stored parameters to send. All
    // recorded messages are checked, not only removals.
    QMNotification::create()->remove("construct1");
    EXPECT_TRUE(scripted_.messages().empty());
}

TEST_F(AlertsTest, RequestsWithoutKeyOrMessageAreRefused)
{
    engine::Dictionary* noUserInfo = request(60, "m", "k");
    noUserInfo->removeObjectForKey("userinfo");
    EXPECT_FALSE(Utilities::scheduleNotificationWithDictionary(noUserInfo));
    // An empty unique key is refused just like a missing "userinfo", since the store and the
    // request code both depend on the key.
    EXPECT_FALSE(Utilities::scheduleNotificationWithDictionary(request(60, "m", "")));
    engine::Dictionary* noMessage = request(60, "m", "k");
    noMessage->removeObjectForKey("message");
    EXPECT_FALSE(Utilities::scheduleNotificationWithDictionary(noMessage));
    EXPECT_FALSE(Utilities::scheduleNotificationWithDictionary(nullptr));
    // Each refusal happens before the host is contacted, so a rejected request leaves no message
    // behind.
    EXPECT_TRUE(scripted_.messages().empty());
}

TEST_F(AlertsTest, AnUnreadableStoreStartsOver)
{
    // The text is cut off in the middle of a key and cannot be parsed. Scheduling must still
    // succeed, and reading the file back shows that it was replaced by a valid store holding the
    // new entry.
    dir_.write("notifications.plist", "<plist><dict><key>broken");
    ASSERT_TRUE(Utilities::scheduleNotificationWithDictionary(request(60, "m", "notification1Day")));
    engine::Dictionary* store = engine::FileUtils::getInstance().dictionaryWithContentsOfFile(dir_.path() + "notifications.plist");
    ASSERT_NE(store, nullptr);
    EXPECT_NE(store->objectForKey("notification1Day"), nullptr);
}

class EasterEggTest : public AlertsTest {
protected:
    void SetUp() override
    {
        AlertsTest::SetUp();
        chooseCatalogue("en.mo");
        missions_ = MissionSystem::createWithTable(nullptr);
        // This reference keeps the mission system alive for the whole test; TearDown gives it
        // back.
        missions_->retain();
        engine::NotificationCenter::getInstance().addObserver(
            &observer_, [this](engine::Ref* payload) { alerts_.push_back(payload); }, "addGeneralAlertWithMessage");
    }
    void TearDown() override
    {
        // The registered callback captures this fixture, so it has to be removed before the
        // fixture goes away. The same observer address and name as in addObserver select it.
        engine::NotificationCenter::getInstance().removeObserver(&observer_, "addGeneralAlertWithMessage");
        missions_->release();
        AlertsTest::TearDown();
    }

    engine::Dictionary* item(const std::string& event)
    {
        engine::Dictionary* d = engine::Dictionary::create();
        d->setObject(engine::String::create(event), "Event");
        return d;
    }

    // Returns -1 when the mission has no cells at all and 0 when it has cells but not this key, so
    // the two cases can be told apart.
    int stored(int mission, const std::string& key)
    {
        auto* cells = engine::dynamicCast<engine::Dictionary>(missions_->getMissionReqDoneDict()->objectForKey(mission));
        return cells ? Utilities::getIntSafely(cells, key) : -1;
    }

    // Carries no data; its address is merely the identity under which the callback is registered
    // and removed.
    struct Observer : engine::Ref {};
    Observer observer_;
    MissionSystem* missions_ = nullptr;
    // The payloads are not retained, so they are meant for identity checks within the test that
    // received them.
    std::vector<engine::Ref*> alerts_;
};

TEST_F(EasterEggTest, StoresTheValueInTheMissionsCellsAndTellsThePlayer)
{
    engine::Node* menu = engine::Node::create();
    engine::Dictionary* egg = item("12-key-3");
    EXPECT_TRUE(Utilities::foundEasterEgg(egg, menu, missions_));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(stored(12, "key"), 3);
    EXPECT_EQ(Utilities::getValueSafely(egg, "message"), "EASTER EGG FOUND!");
    ASSERT_EQ(alerts_.size(), 1u);
    // The alert carries the egg dictionary itself, and the message set on it is the text to show.
    EXPECT_EQ(alerts_[0], egg);

    // Runs of "-" count as one; a second egg of the same mission joins it.
    EXPECT_TRUE(Utilities::foundEasterEgg(item("12--2---1"), nullptr, missions_));
    // "12--2---1" splits into 12, "2" and 1. The cell name is text even when it looks like a
    // number.
    EXPECT_EQ(stored(12, "2"), 1);
    EXPECT_EQ(stored(12, "key"), 3);
}

TEST_F(EasterEggTest, AnEventWithoutThreePartsChangesNothing)
{
    // Splitting drops empty parts, so "--" leaves none and "12--" leaves one. Each event falls
    // short of mission, cell and value, yet the menu is hidden even when the call fails.
    for (const char* event : {"", "12", "12-key", "--", "12--"}) {
        engine::Node* menu = engine::Node::create();
        EXPECT_FALSE(Utilities::foundEasterEgg(item(event), menu, missions_)) << event;
        EXPECT_FALSE(menu->isVisible()) << "still cannot be tapped twice";
    }
    EXPECT_FALSE(Utilities::foundEasterEgg(nullptr, nullptr, missions_));
    // A well-formed event is still refused when no mission system is given to store it in.
    EXPECT_FALSE(Utilities::foundEasterEgg(item("1-a-2"), nullptr, nullptr));
    EXPECT_TRUE(alerts_.empty());
    engine::Dictionary* done = missions_->getMissionReqDoneDict();
    // A dictionary that was never created and one that is empty both mean that nothing was stored.
    EXPECT_TRUE(!done || done->count() == 0);
}

// The request-code rule, written out independently of the class.
std::uint64_t rawHash(const std::string& key)
{
    std::uint32_t h = 0;
    for (unsigned char c : key) {
        // Each byte is mixed with shifted copies of the running value, and the sums wrap at 32
        // bits. Starting from 0, the letter "c" (0x63) gives 0x9E377A1C. Since the next byte
        // builds on that result, the order of characters matters.
        h = h ^ static_cast<std::uint32_t>((h >> 2) + (h << 6) + c + 0x9E3779B9u);
    }
    return h;
}

TEST(QMNotificationHashTest, StaysBelowTheJavaIntLimit)
{
    // With no bytes to mix, the starting value 0 is returned unchanged.
    EXPECT_EQ(QMNotification::getHash(""), 0u);
    int wrapped = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string key = "construct" + std::to_string(i);
        const std::uint64_t raw = rawHash(key);
        const std::uint32_t code = QMNotification::getHash(key);
        EXPECT_LE(code, 2147483646u);
        if (raw > 2147483646u) {
            // Values above 2147483646 are expected to drop by 2147483647: a raw 2147483650 gives
            // 3. Counting them proves that the sample reached this branch, because otherwise the
            // test could pass without checking it.
            ++wrapped;
            EXPECT_EQ(code, raw - 2147483647u) << key;
        } else {
            EXPECT_EQ(code, raw) << key;
        }
    }
    EXPECT_GT(wrapped, 0) << "the sample must cover the wrap";
    EXPECT_EQ(QMNotification::getHash("construct5"), QMNotification::getHash("construct5"));
}

TEST(FireworkColourTest, TableAndPacking)
{
    // The position in this list is the index passed to generateFireworkColor, so the order is part
    // of the expectation.
    const std::vector<engine::Color3B> expected = {{255, 234, 0}, {255, 144, 0}, {255, 12, 0}, {108, 255, 0},
                                                   {6, 199, 255}, {52, 90, 255},  {255, 15, 241}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Utilities::generateFireworkColor(i), expected[static_cast<std::size_t>(i)]) << i;
    }
    // Indexes 0 to 6 have a colour; the values just outside on either side fall back to white.
    EXPECT_EQ(Utilities::generateFireworkColor(7), engine::Color3B(255, 255, 255));
    EXPECT_EQ(Utilities::generateFireworkColor(-1), engine::Color3B(255, 255, 255));
    // Red goes into the lowest byte, green into the next and blue above it: 1 + 2 * 256 + 3 *
    // 65536 is 0x030201.
    EXPECT_EQ(Utilities::packColor({1, 2, 3}), 0x030201);
    // Red is read back from the lowest byte; bits above blue are ignored.
    EXPECT_EQ(Utilities::unpackColor(0x030201), engine::Color3B(1, 2, 3));
    EXPECT_EQ(Utilities::unpackColor(0x7F0000FF), engine::Color3B(255, 0, 0));
}

TEST(BuildingSoundFlagTest, SetAndRead)
{
    // The flag is reached through static calls and outlives this test, which leaves it false.
    Utilities::setBuildingSFXOnce(true);
    EXPECT_TRUE(Utilities::getBuildingSFXOnce());
    Utilities::setBuildingSFXOnce(false);
    EXPECT_FALSE(Utilities::getBuildingSFXOnce());
}

} // namespace
