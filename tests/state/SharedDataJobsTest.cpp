// Job rules: look-ups, categories, splice counts, gallery pages, colours.

#include "SharedDataTestSupport.h"

#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "city/RecordLoadHost.h"
#include "clones/Human.h"
#include "state/JobFound.h"

#include <climits>
#include <cstdint>

namespace {

using gftest::FreshGameTest;
using gftest::SmallTablesTest;

// The caller must make sure that the index exists and holds an Integer. The cast result is used
// without a check.
int intAt(engine::Array* array, std::size_t i)
{
    return engine::dynamicCast<engine::Integer>(array->objectAtIndex(i))->getValue();
}

TEST_F(SmallTablesTest, NameLookupsIgnoreCase)
{
    EXPECT_EQ(state->ReturnJobTypeNumber("Builder"), 2);
    EXPECT_EQ(state->ReturnJobTypeNumber("ROCK STAR"), 3);
    EXPECT_EQ(state->ReturnJobTypeNumber("rock star"), 3);
    // The whole name has to match: part of a name finds nothing, and 0 means no such job.
    EXPECT_EQ(state->ReturnJobTypeNumber("Rock"), 0);
    EXPECT_EQ(state->ReturnJobTypeNumber(""), 0);
    EXPECT_EQ(state->Return2JobTypeNumber("twin builder", "MAYOR"), engine::Point(4, 1));
    // The two names are looked up separately, the first into x and the second into y, so one
    // unknown name does not spoil the other.
    EXPECT_EQ(state->Return2JobTypeNumber("Dreamer", "nobody"), engine::Point(5, 0));
    EXPECT_EQ(state->Return2JobTypeNumber("mayor", "Mayor"), engine::Point(1, 1));
}

TEST_F(SmallTablesTest, JobRecordsAndUnknownNumbers)
{
    EXPECT_EQ(state->ReturnJobName(3)->getStdString(), "Rock Star");
    EXPECT_EQ(state->ReturnJobCategory(3)->getStdString(), "Music");
    // The numbers 0 and 7 lie just beyond the two ends of the small table. Unknown jobs give an
    // empty string object rather than null, so the result can be used directly. Job 0 alone has a
    // colour, white.
    for (int job : {0, 7, -1, INT_MAX, INT_MIN}) {
        EXPECT_EQ(state->ReturnJobName(job)->getStdString(), "") << job;
        EXPECT_EQ(state->ReturnJobCategory(job)->getStdString(), "") << job;
        EXPECT_EQ(state->ReturnColorCode(job), job == 0 ? 0xFFFFFF : 0) << job;
    }
}

struct CategoryCase {
    int index;
    bool shorten;
    const char* name;
};

class JobCategoryName : public ::testing::TestWithParam<CategoryCase> {};

TEST_P(JobCategoryName, ShortensOnlyLongNames)
{
    const CategoryCase c = GetParam();
    EXPECT_EQ(SharedData::ReturnCategory(c.index, c.shorten), c.name);
    // The way back works for full names only: a shortened name is no group name, and the empty
    // name of an unknown index would come back as 0.
    if (c.name[0] != '\0' && !c.shorten) {
        EXPECT_EQ(SharedData::ReturnCategoryInt(c.name), c.index);
    }
}

// "Administration" is cut to its first 10 letters plus two dots, while the 11 letters of
// "Hospitality" are left whole. Indexes run from 0 to 22, and those outside give an empty name.
INSTANTIATE_TEST_SUITE_P(Cases, JobCategoryName,
                         ::testing::Values(CategoryCase{1, true, "Administra.."}, CategoryCase{1, false, "Administration"},
                                           CategoryCase{6, true, "Hospitality"}, CategoryCase{0, false, "Academic"},
                                           CategoryCase{22, false, "Creative 3"}, CategoryCase{16, false, "Technical"},
                                           CategoryCase{23, false, ""}, CategoryCase{-1, true, ""}));

TEST(SharedDataJobs, UnknownGroupIsCategoryZero)
{
    // Group names are matched with their case, unlike job names. The answer 0 is also the index of
    // "Academic", so it does not tell an unknown group from that one.
    EXPECT_EQ(SharedData::ReturnCategoryInt("technical"), 0);
    EXPECT_EQ(SharedData::ReturnCategoryInt(""), 0);
}

TEST(SharedDataJobs, CheckJobLength)
{
    engine::String* single = engine::String::create("Mayor");
    // A single word comes back as the very same object. With more words the first shrinks to its
    // initial, the second follows in full and the rest is dropped.
    EXPECT_EQ(SharedData::CheckJobLength(single), single);
    EXPECT_EQ(SharedData::CheckJobLength(engine::String::create("Rock Star"))->getStdString(), "R.Star");
    EXPECT_EQ(SharedData::CheckJobLength(engine::String::create("Rock Star Extra"))->getStdString(), "R.Star");
    EXPECT_EQ(SharedData::CheckJobLength(nullptr)->getStdString(), "");
    engine::AutoreleasePool::current().drain();
}

TEST_F(SmallTablesTest, HintCountingReadsBothCountsBeforeWriting)
{
    // Twin Builder names Builder twice: +1 here (it was +2 at start).
    state->showGeneSpliceHint(4, 4);
    // Job counts are stored at the job number minus one, so Builder, job 2, is at index 1.
    // Category counts use the category index directly, 16 for "Technical".
    EXPECT_EQ(intAt(state->getAllJobsSpliceAvailablity(), 1), 4);
    EXPECT_EQ(intAt(state->getJobsCategoryAvailablity(), 16), 5);
    // Rock Star: one more for each parent.
    state->showGeneSpliceHint(3, 3);
    EXPECT_EQ(intAt(state->getAllJobsSpliceAvailablity(), 0), 2);
    EXPECT_EQ(intAt(state->getAllJobsSpliceAvailablity(), 1), 5);
    // Ranges past the table or through 0 do nothing harmful.
    state->showGeneSpliceHint(0, 0);
    // The end of this range lies far past the table, so the loop must stop at the last job. The
    // next call has its start after its end and covers nothing.
    state->showGeneSpliceHint(5, UINT_MAX - 1);
    state->showGeneSpliceHint(7, 3);
    EXPECT_EQ(intAt(state->getAllJobsSpliceAvailablity(), 0), 2);
}

TEST_F(SmallTablesTest, HintCountingNeedsBothParentsKnown)
{
    state->showGeneSpliceHint(5, 5);
    // One parent of job 5 is job 3, which is not unlocked in this game, so the hint is not
    // counted.
    EXPECT_EQ(intAt(state->getAllJobsSpliceAvailablity(), 2), 0);
    // The unlock dictionary is keyed by job number minus one as well: key 2 unlocks job 3. After
    // that both parents of job 5 gain one, at indexes 2 and 0.
    state->jobsUnlockDic->setObject(JobFound::createWithJobFound(3, 0), 2);
    state->showGeneSpliceHint(5, 5);
    EXPECT_EQ(intAt(state->getAllJobsSpliceAvailablity(), 2), 1);
    EXPECT_EQ(intAt(state->getAllJobsSpliceAvailablity(), 0), 2);
}

// The loaders find a slot's job by name in the game's list of job names,
// in any case: each new game's list is indexed again, or its index kept
// when it names the same jobs in the same order.
TEST_F(FreshGameTest, SlotJobsAreFoundInTheListOfTheGameNow)
{
    // The host is fetched once and used across the change of game below, so it has to look up the
    // current game's list on each call.
    RecordLoadHost* host = RecordLoadHost::current();
    engine::Array* names = state->getJobNameArray();
    // The test later replaces the entry at index 3, which needs at least four names.
    ASSERT_GT(names->count(), 3u);
    auto nameOf = [](engine::Array* list, std::size_t i) {
        return engine::dynamicCast<engine::String>(list->objectAtIndex(i))->getStdString();
    };
    const std::string second = nameOf(names, 1);
    const std::string third = nameOf(names, 2);
    EXPECT_EQ(host->jobNumber(second), 2);
    EXPECT_EQ(host->jobNumber(third), 3);
    EXPECT_EQ(host->jobNumber("no such job"), 0);

    // The next game's list, made from the same table, answers the same.
    SharedData::forceKill();
    // The old pointer is dead after `forceKill`, so `state` must be fetched again before its next
    // use.
    state = SharedData::getInstance();
    EXPECT_EQ(host->jobNumber(second), 2);

    // A game whose list has the two swapped and one renamed answers by it.
    engine::Array* changed = engine::Array::createWithArray(state->getJobNameArray());
    changed->replaceObjectAtIndex(1, engine::String::create(third));
    changed->replaceObjectAtIndex(2, engine::String::create(second));
    changed->replaceObjectAtIndex(3, engine::String::create("Renamed"));
    // The new list has the same length as the old one, so its count does not reveal the change.
    // The index has to follow the names: the swapped pair now answers 3 and 2.
    state->setJobNameArray(changed);
    EXPECT_EQ(host->jobNumber(second), 3);
    EXPECT_EQ(host->jobNumber(third), 2);
    EXPECT_EQ(host->jobNumber("RENAMED"), 4);
}

TEST_F(FreshGameTest, SecretJobsCount)
{
    EXPECT_EQ(state->amountSecretJobUnlock(), 0);
    // The keys form four neighbouring pairs around the borders of the secret ranges, and four of
    // the eight count. A border moved by one key would change the total.
    for (int key : {225, 226, 239, 240, 254, 255, 262, 263}) {
        state->jobsUnlockDic->setObject(JobFound::createWithJobFound(key + 1, -1), key);
    }
    EXPECT_EQ(state->amountSecretJobUnlock(), 4);
}

struct PageCase {
    int position;
    int job;
    bool counted;
    int achievement;
};

class JobPage : public FreshGameTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(JobPage, NewDiscoveryCountsOnItsPage)
{
    const PageCase c = GetParam();
    engine::Array* result = state->updateJobPageAmount(c.position, c.job);
    if (!c.counted) {
        // Null tells the caller that the discovery belongs to no page, so there is nothing to show
        // or reward.
        EXPECT_EQ(result, nullptr);
        return;
    }
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(intAt(result, 0), c.achievement);
    EXPECT_EQ(intAt(result, 1), 1);
    // The same job counts again on a second call. The method does not remember jobs, so callers
    // must use it for new discoveries only.
    engine::Array* again = state->updateJobPageAmount(c.position, c.job);
    EXPECT_EQ(intAt(again, 1), 2);
}

// A page holds twenty positions: 20 still gives 1 and 21 gives 2. Position 150, on the eighth
// page, gives 41, and 200, the last one accepted, gives 43. Jobs 230 and 260 have no page, while
// 245 and 270 give 1 at positions that would otherwise lie on later pages.
INSTANTIATE_TEST_SUITE_P(Cases, JobPage,
                         ::testing::Values(PageCase{25, 50, true, 2}, PageCase{1, 3, true, 1}, PageCase{20, 3, true, 1},
                                           PageCase{21, 3, true, 2}, PageCase{190, 3, true, 43},
                                           PageCase{150, 3, true, 41}, PageCase{200, 3, true, 43},
                                           PageCase{201, 3, false, 0}, PageCase{30, 230, false, 0},
                                           PageCase{30, 260, false, 0}, PageCase{34, 245, true, 1},
                                           PageCase{43, 270, true, 1}));

TEST_F(FreshGameTest, PageRebuildCountsTheStarterJobs)
{
    state->updateJobPageAmount();
    // Pages are keyed from 1. A fresh game already knows two jobs of the first page, which the
    // rebuild counts from the unlocked jobs.
    auto* first = engine::dynamicCast<engine::Integer>(state->getJobPageUnlockAmount()->objectForKey(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getValue(), 2);
}

TEST(SharedDataJobs, CloneLevelLooks)
{
    EXPECT_EQ(SharedData::returnCloneLevelColor(2, 9), 110 | (110 << 8) | (110 << 16));
    // Colours are packed with the first number in the lowest byte: 255 + 211 x 256 + 50 x 65,536 =
    // 3,331,071. A level without a look of its own, such as 7, gets that of level 1.
    EXPECT_EQ(SharedData::returnCloneLevelColor(3, 0), 255 | (211 << 8) | (50 << 16));
    EXPECT_EQ(SharedData::returnCloneLevelColor(1, 0), 50 | (211 << 8) | (235 << 16));
    EXPECT_EQ(SharedData::returnCloneLevelColor(7, 0), 50 | (211 << 8) | (235 << 16));
    EXPECT_EQ(SharedData::returnCloneLevelSpritePrefix(2), "lvl2_");
    EXPECT_EQ(SharedData::returnCloneLevelSpritePrefix(3), "lvl3_");
    EXPECT_EQ(SharedData::returnCloneLevelSpritePrefix(1), "");
}

TEST(SharedDataJobs, SpliceColoursByCategory)
{
    EXPECT_EQ(SharedData::ReturnColorCode2(0), 246 | (58 << 8) | (246 << 16));
    EXPECT_EQ(SharedData::ReturnColorCode2(22), 61 | (179 << 8) | (14 << 16));
    EXPECT_EQ(SharedData::ReturnColorCode2(23), 0);
    EXPECT_EQ(SharedData::ReturnColorCode2(-1), 0);
    // Seeding before both calls makes any random draw repeat, so the two colours can be compared.
    engine::Random::instance().seed(3);
    const int a = SharedData::ReturnColorCode2(18);
    engine::Random::instance().seed(3);
    EXPECT_EQ(SharedData::ReturnColorCode2(18), a);
}

TEST_F(SmallTablesTest, GalleryColoursByJob)
{
    EXPECT_EQ(state->ReturnColorCode(0), 0xFFFFFF);
    EXPECT_EQ(state->ReturnColorCode(1), 187 | (228 << 8) | (30 << 16));  // Administration
    EXPECT_EQ(state->ReturnColorCode(2), 116 | (56 << 8) | (150 << 16));  // Technical
    // An unknown group is treated as category 0 and takes its colour, the same as
    // `ReturnColorCode2(0)` above.
    EXPECT_EQ(state->ReturnColorCode(6), 246 | (58 << 8) | (246 << 16));  // unknown group
    // Jobs 151 and 170 are grey by number alone. These tables do not even know job 7, so the
    // answer cannot come from a record.
    EXPECT_EQ(state->ReturnColorCode(151), 124 | (124 << 8) | (124 << 16));
    EXPECT_EQ(state->ReturnColorCode(170), 124 | (124 << 8) | (124 << 16));
}

TEST_F(FreshGameTest, RandomFirstNamesComeFromTheTable)
{
    engine::Random::instance().seed(11);
    EXPECT_FALSE(SharedData::ReturnRandomFirstName(true).empty());
    EXPECT_FALSE(SharedData::ReturnRandomFirstName(false).empty());
}

// The names are read from the table once: each pick still gives the
// table's name of that number, for either sex, call after call.
TEST_F(FreshGameTest, RandomFirstNamesAreTheTablesNameOfEachPick)
{
    engine::Dictionary* table = engine::FileUtils::getInstance().dictionaryWithContentsOfFile("FirstName.plist");
    ASSERT_NE(table, nullptr);
    // Male names are asked for again after the female ones, which would reveal stored names being
    // mixed up between the two.
    for (const bool male : {true, false, true}) {
        for (int call = 0; call < 40; ++call) {
            engine::Random::instance().seed(static_cast<std::uint64_t>(100 + call));
            // This repeats the draw that the method makes: a number from 1 to 75, used as a text
            // key into the table. Reseeding below lets the method draw the same number, so it must
            // take its pick from the first draw.
            const long pick = engine::Random::instance().lrand48() % 75 + 1;
            auto* record = engine::dynamicCast<engine::Dictionary>(table->objectForKey(std::to_string(pick)));
            ASSERT_NE(record, nullptr) << pick;
            auto* name = engine::dynamicCast<engine::String>(record->objectForKey(male ? "MALE" : "FEMALE"));
            engine::Random::instance().seed(static_cast<std::uint64_t>(100 + call));
            EXPECT_EQ(SharedData::ReturnRandomFirstName(male), name ? name->getStdString() : std::string()) << pick;
        }
    }
}

TEST_F(FreshGameTest, CompensationFlagIsStored)
{
    SharedData::update152Compensation();
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("hasCompensation"));
}

} // namespace

namespace {

using gftest::FreshGameTest;

// The clone is not in the city yet; the caller adds it to the list of humans.
Human* cloneWith(int profession, int level)
{
    Human* clone = Human::create();
    clone->setProfession(profession);
    clone->setLevel(level);
    return clone;
}

TEST_F(FreshGameTest, MainCloneRepairPointsAtTheFirstCloneOfTheJob)
{
    for (int i = 0; i < 30; ++i) {
        // Clones 12 and 20 share job 9, so the repair has a choice and must take the lower index.
        state->getAllHuman()->addObject(cloneWith(i == 12 || i == 20 ? 9 : 1, 1));
    }
    // Only indexes 0 to 29 exist, so 40 points at no clone and is replaced by 12. The entry is
    // stored at key 8 for job 9.
    state->jobsUnlockDic->setObject(JobFound::createWithJobFound(9, 40), 8);  // repaired
    state->jobsUnlockDic->setObject(JobFound::createWithJobFound(7, 30), 6);  // no clone of it: kept
    // Index 29 is the last clone. It has job 1 rather than 10, yet the entry is kept: an index
    // within the list is enough to be left alone.
    state->jobsUnlockDic->setObject(JobFound::createWithJobFound(10, 29), 9); // valid: kept
    state->validateJobFound();
    auto index = [&](int key) { return engine::dynamicCast<JobFound>(state->jobsUnlockDic->objectForKey(key))->getHumanIndex(); };
    EXPECT_EQ(index(8), 12);
    EXPECT_EQ(index(6), 30);
    EXPECT_EQ(index(9), 29);
    EXPECT_EQ(index(0), -1); // starter jobs have no main clone
}

TEST_F(FreshGameTest, CloneLevelInfoCountsWorkingClonesByLevel)
{
    // The clone with job 0 is left out, so five of the six count: two at level 1, one at level 2,
    // and two in the last group, where level 7 joins level 3.
    const std::pair<int, int> clones[] = {{1, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 7}, {0, 3}};
    for (const auto& [job, level] : clones) {
        state->getAllHuman()->addObject(cloneWith(job, level));
    }
    engine::Array* info = state->returnCloneLevelInfo();
    ASSERT_EQ(info->count(), 3u);
    EXPECT_EQ(intAt(info, 0), 2);
    EXPECT_EQ(intAt(info, 1), 1);
    EXPECT_EQ(intAt(info, 2), 2);
}

} // namespace
