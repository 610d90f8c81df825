// A splice under way, on the game state alone: which clones are splicing,
// a speed-up with the reminder following the time left, and the tutorial's
// splice ending at once.

#include "support/GameTest.h"

#include "JobRecordSupport.h"

#include "clones/Human.h"
#include "clones/SpliceRules.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "platform/testing/ScriptedHost.h"
#include "state/Constants.h"
#include "state/QMNotification.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <cctype>
#include <string>

namespace {

// Follows a splice through speedUp and finishTutorialSplice, watching both the clone's fields and
// the messages sent to a scripted host. A splice is held as a build time and a counter running
// towards it, and the reminder has to match the difference between the two. A speed-up only moves
// the counter and leaves the profession alone, while the tutorial's finish sets the profession
// itself and clears the timers. Records are cleared just before the call under test, so the counts
// belong to that call.
class SpliceProgressRulesTest : public gftest::FreshGameTest {
protected:
    void SetUp() override
    {
        FreshGameTest::SetUp();
        // Installed before any reminder is created, so that the messages land in this host's
        // records.
        platform::Host::setCurrent(&host);
        state->setAllHuman(engine::Array::create());
        state->setJobsUnlockDic(engine::Dictionary::create());
        state->getMiscSaveDictionary()->setObject(engine::Integer::create(1), "splicingCompleteNotification");
        job = state->ReturnJobTypeNumber("Engineer");
        ASSERT_GT(job, 0);
    }
    void TearDown() override
    {
        // The language name is a global that the tutorial test sets; clearing it keeps it out of
        // later tests.
        constants::languageFileName.clear();
        FreshGameTest::TearDown();
        // The host is a member of the fixture, so it must be uninstalled before it is destroyed,
        // but only after the base teardown has run.
        platform::Host::setCurrent(nullptr);
    }
    // A reminder is identified by the hash of "spliceHuman" and the job number, which is looked
    // for in the message's JSON.
    std::string reminderKey() const { return std::to_string(QMNotification::getHash("spliceHuman" + std::to_string(job))); }

    platform::ScriptedHost host;
    int job = 0;
};

TEST_F(SpliceProgressRulesTest, OnlyABlankCloneWithASpliceTimedIsSplicing)
{
    struct Case {
        const char* what;
        int profession;
        float buildTime;
        bool splicing;
    };
    // Each of the last two rows breaks one half of the rule: no time set, or a profession already
    // held.
    const Case cases[] = {
        {"a splice timed", 0, 60, true},
        {"a blank clone waiting", 0, 0, false},
        {"a working clone", 3, 60, false},
    };
    for (const Case& c : cases) {
        Human* clone = jobtest::splicingClone(job, c.buildTime, 0);
        clone->setProfession(c.profession);
        EXPECT_EQ(SpliceRules::isSplicing(clone), c.splicing) << c.what;
    }
    EXPECT_FALSE(SpliceRules::isSplicing(nullptr));
}

TEST_F(SpliceProgressRulesTest, ASpeedUpMovesTheSpliceOnAndTheReminderWithIt)
{
    // 100 of 1800 seconds are done, so 1700 are left, which is the delay the reminder is created
    // with.
    Human* clone = jobtest::splicingClone(job, 1800, 100);
    QMNotification::create("1700", "Splicing Complete", "spliceHuman" + std::to_string(job));
    host.clearRecords();
    SpliceRules::speedUp(clone, 600);
    EXPECT_FLOAT_EQ(clone->getBuildTimeCounter(), 700);
    EXPECT_EQ(clone->getProfession(), 0) << "the city's clone events finish it";
    const auto removed = host.messagesNamed("removeNotification");
    const auto set = host.messagesNamed("setNotification");
    // Rescheduling takes one removal and one new reminder, both under the same key.
    ASSERT_EQ(removed.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_NE(removed[0].paramsJson.find(reminderKey()), std::string::npos);
    EXPECT_NE(set[0].paramsJson.find(reminderKey()), std::string::npos);
    // The counter now stands at 700, and 1800 - 700 leaves 1100 seconds.
    EXPECT_NE(set[0].paramsJson.find(Utilities::notificationFireTime(1100)), std::string::npos)
        << "due when the splice now ends";
}

TEST_F(SpliceProgressRulesTest, ASpeedUpPastTheEndOnlyCancelsTheReminder)
{
    // 200 lands exactly on the end (100 + 200 = 300) and 999999 goes far beyond; reaching the end
    // already counts as past it.
    for (float seconds : {200.0f, 999999.0f}) {
        Human* clone = jobtest::splicingClone(job, 300, 100);
        QMNotification::create("200", "Splicing Complete", "spliceHuman" + std::to_string(job));
        host.clearRecords();
        SpliceRules::speedUp(clone, seconds);
        // The counter is not clamped to the build time of 300.
        EXPECT_FLOAT_EQ(clone->getBuildTimeCounter(), 100 + seconds);
        EXPECT_EQ(host.messagesNamed("removeNotification").size(), 1u) << seconds;
        EXPECT_TRUE(host.messagesNamed("setNotification").empty()) << seconds;
        EXPECT_EQ(clone->getProfession(), 0);
    }
    SpliceRules::speedUp(nullptr, 600); // nothing to move on
}

TEST_F(SpliceProgressRulesTest, TheTutorialsSpliceEndsAtOnceWithItsNameUpperCased)
{
    Human* clone = jobtest::splicingClone(job, 1800, 700, true);
    clone->setName("Tess Tutorial");
    // The expected name comes from the job's own entry, so "Tess Tutorial" has to be replaced.
    const std::string named =
        jobtest::entryText(job, "MALE PRIORITY FIRST NAME") + " " + jobtest::entryText(job, "MALE PRIORITY LAST NAME");
    std::string upper = named;
    for (char& ch : upper) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    // If the name were in capitals already, the checks below could not tell the two apart.
    ASSERT_NE(upper, named);
    constants::languageFileName = constants::EN_MO;
    // Upper-casing goes through the host, so its answer is scripted here.
    host.setSyncAnswer("NDKReceiver::toUpperCase", "{\"string\":\"" + upper + "\"}");
    host.clearRecords();

    SpliceRules::finishTutorialSplice(clone);

    EXPECT_EQ(clone->getProfession(), job);
    EXPECT_EQ(clone->getExpectedProfession(), 0);
    EXPECT_FLOAT_EQ(clone->getBuildTime(), 0);
    EXPECT_FLOAT_EQ(clone->getBuildTimeCounter(), 0);
    ASSERT_FALSE(host.syncCalls().empty());
    EXPECT_NE(host.syncCalls().back().requestJson.find(named), std::string::npos) << "the job's own name is upper-cased";
    EXPECT_EQ(clone->getName(), upper);
    // A missing clone must simply be ignored.
    SpliceRules::finishTutorialSplice(nullptr);
}

} // namespace
