// A mission's reward text as rules, without a screen: what a text names and
// how strictly it is read, the coins a "CC" divisor pays, what the reward
// card shows for each kind, and the payment: currencies at once, structures
// stored as the pending reward, a text that does not parse paying nothing.

#include "support/GameTest.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/services/NotificationCenter.h"
#include "progression/MissionRewardRules.h"
#include "progression/MissionSystem.h"
#include "state/SharedData.h"

#include <string>
#include <vector>

namespace {

using MissionRewardRules::Kind;

// Follows a mission's reward text through its stages: parse turns it into a kind and a number,
// lookOf and jobGroup choose what the card shows, and pay applies it to the game. The parsing,
// coin and job group tests need no game state, while the fixture at the end pays into a fresh one
// and compares balances and the pending reward around the call. pay answers with the parsed
// reward, the whole millions paid and whether the reward is still to be placed, and that answer is
// what the card's text is made from.
struct ParseCase {
    const char* text;
    Kind kind;
    int number;
};

class MissionRewardParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MissionRewardParseTest, ReadsTwoLettersAndAPositiveNumberOnly)
{
    const ParseCase& c = GetParam();
    const MissionRewardRules::Reward reward = MissionRewardRules::parse(c.text);
    EXPECT_EQ(reward.kind, c.kind) << c.text;
    // A rejected text also reports 0, even where digits could be read: "TR12a" gives no 12, so a
    // caller cannot use a half-read number.
    EXPECT_EQ(reward.number, c.number) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MissionRewardParseTest,
    ::testing::Values(ParseCase{"UU15", Kind::Zenium, 15}, ParseCase{"MU3", Kind::Muzenium, 3},
                      ParseCase{"CC8", Kind::Coins, 8}, ParseCase{"DE1101", Kind::Decor, 1101},
                      ParseCase{"TR12", Kind::Tree, 12}, ParseCase{"RE109", Kind::Residence, 109},
                      ParseCase{"NJ274", Kind::NewJobs, 274},
                      // A number missing, not a number, or trailing text.
                      ParseCase{"TR", Kind::Nothing, 0}, ParseCase{"", Kind::Nothing, 0},
                      ParseCase{"TRx", Kind::Nothing, 0}, ParseCase{"TR12a", Kind::Nothing, 0},
                      ParseCase{"TR 12", Kind::Nothing, 0}, ParseCase{"TR-3", Kind::Nothing, 0},
                      // A divisor of 0 would divide by zero; no kind pays 0.
                      ParseCase{"CC0", Kind::Nothing, 0}, ParseCase{"UU0", Kind::Nothing, 0},
                      ParseCase{"UU99999999999", Kind::Nothing, 0},
                      // An unknown or lower-case kind.
                      ParseCase{"XX5", Kind::Nothing, 0}, ParseCase{"uu5", Kind::Nothing, 0},
                      ParseCase{"8", Kind::Nothing, 0}));

TEST(MissionRewardCoinsTest, TheShareIsCutToWholeMillionsWithAMillionAtLeast)
{
    EXPECT_EQ(MissionRewardRules::coinMillions(20000000, 8), 2); // 2,500,000
    EXPECT_EQ(MissionRewardRules::coinMillions(5000000, 8), 1);  // 625,000: the minimum
    EXPECT_EQ(MissionRewardRules::coinMillions(0, 8), 1);
    EXPECT_EQ(MissionRewardRules::coinMillions(24000000, 8), 3);
    // A divisor of 1 pays the full cost, and 416 millions show that there is no upper cap at this
    // size.
    EXPECT_EQ(MissionRewardRules::coinMillions(416000000, 1), 416);
    // The minimum of one million does not apply to a zero divisor: it pays 0 and avoids the
    // division.
    EXPECT_EQ(MissionRewardRules::coinMillions(20000000, 0), 0);
}

// The expected card art for one "NJ" reward; firstJob is the number that follows those two
// letters.
struct GroupCase {
    int firstJob;
    const char* picture;
    const char* label;
};

class MissionRewardJobGroupTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(MissionRewardJobGroupTest, PicksThePictureAndLabelOfTheGroup)
{
    const GroupCase& c = GetParam();
    const MissionRewardRules::JobGroup group = MissionRewardRules::jobGroup(c.firstJob);
    // Both members are C strings, so the text is compared and not the addresses.
    EXPECT_STREQ(group.picture, c.picture);
    EXPECT_STREQ(group.label, c.label);
}

// The first job's number selects the label, and the group size alone would not do: 242 and 247
// both stand for five jobs, yet one is announced as new and the other as secret.
INSTANTIATE_TEST_SUITE_P(Groups, MissionRewardJobGroupTest,
                         ::testing::Values(GroupCase{242, "MissionRewardList2.png", "5 NEW JOBS"},
                                           GroupCase{247, "MissionRewardList.png", "5 SECRET JOBS"},
                                           GroupCase{231, "MissionRewardList.png", "5 SECRET JOBS"},
                                           GroupCase{236, "MissionRewardList.png", "5 SECRET JOBS"},
                                           GroupCase{274, "MissionRewardList2.png", "13 NEW JOBS"},
                                           GroupCase{170, "MissionRewardList2.png", "10 NEW JOBS"}));

class MissionRewardRulesTest : public gftest::FreshGameTest {
protected:
    MissionSystem* missions() { return state->getMissionSys(); }
    // Runs the whole payment against the live game and its own mission system, so a structure left
    // pending can be read back through missions().
    MissionRewardRules::Payment pay(const std::string& text)
    {
        return MissionRewardRules::pay(*state, *missions(), text);
    }
};

TEST_F(MissionRewardRulesTest, ResidenceBannersTellTheWorkplaceFromTheHomes)
{
    // The kind is Residence in all three cases and the number decides the wording: 109 is named a
    // building, 1101 and 1003 a residence.
    EXPECT_EQ(MissionRewardRules::lookOf({Kind::Residence, 109}, 0).banner, "MISSION REWARD: ASTROGLASS BUILDING");
    EXPECT_EQ(MissionRewardRules::lookOf({Kind::Residence, 1101}, 0).banner, "MISSION REWARD: ASTROGLASS RESIDENCE");
    EXPECT_EQ(MissionRewardRules::lookOf({Kind::Residence, 1003}, 0).banner, "MISSION REWARD: ASTROGLASS RESIDENCE");
    const MissionRewardRules::Look jobs = MissionRewardRules::lookOf({Kind::NewJobs, 274}, 0);
    EXPECT_EQ(jobs.banner, "NEW JOBS UNLOCKED!");
    EXPECT_EQ(jobs.label, "13 NEW JOBS");
    EXPECT_EQ(jobs.picture, "MissionRewardList2.png");
    // The second argument supplies the millions on the label. The 8 in the reward is the divisor
    // and is not shown.
    EXPECT_EQ(MissionRewardRules::lookOf({Kind::Coins, 8}, 2).label, "+2mil COINS");
    EXPECT_EQ(MissionRewardRules::lookOf({Kind::Nothing, 0}, 0).banner, "");
}

TEST_F(MissionRewardRulesTest, ZeniumIsPaidAtOnceWithItsNotification)
{
    // Has no behaviour of its own: it is the identity under which the callback is registered and
    // later removed.
    struct Observer : engine::Ref {};
    std::vector<int> amounts;
    auto* observer = new Observer();
    engine::NotificationCenter::getInstance().addObserver(
        observer,
        [&amounts](engine::Ref* payload) {
            auto* info = engine::dynamicCast<engine::Dictionary>(payload);
            auto* amount = info ? engine::dynamicCast<engine::Integer>(info->objectForKey(SharedData::AMOUNT_KEY))
                                : nullptr;
            // A payload without a readable amount is recorded as -1 rather than skipped, so a
            // malformed notification makes the comparison with {15} fail.
            amounts.push_back(amount ? amount->getValue() : -1);
        },
        "buxChanged");
    const int bux = state->getBux();
    const MissionRewardRules::Payment paid = pay("UU15");
    // The callback holds a reference to the local vector, so it must be unregistered before the
    // test returns, and before the observer is released.
    engine::NotificationCenter::getInstance().removeAllObservers(observer);
    observer->release();
    EXPECT_EQ(paid.reward.kind, Kind::Zenium);
    EXPECT_FALSE(paid.pending);
    EXPECT_EQ(state->getBux(), bux + 15);
    // The vector has one element, so this also proves that the payment notifies once and not
    // twice.
    EXPECT_EQ(amounts, std::vector<int>{15});
    EXPECT_EQ(MissionRewardRules::lookOf(paid.reward, 0).banner, "MISSION COMPLETE! REWARD: 15 ZENIUM");
    EXPECT_FALSE(missions()->hasReward());
}

TEST_F(MissionRewardRulesTest, MuzeniumAndCoinsArePaidAtOnce)
{
    const int muzenium = state->getMuzenium();
    pay("MU4");
    EXPECT_EQ(state->getMuzenium(), muzenium + 4);

    // The next level costs 23,200,000: an eighth of it is 2 whole millions.
    state->getExpandTerrainPlist()->setCurrentUpgradeLevel(28);
    // Pins the cost the example rests on: 23,200,000 / 8 is 2,900,000, and the 900,000 beyond two
    // whole millions is cut, not rounded up.
    ASSERT_EQ(state->getExpandTerrainPlist()->getOriginalUpgradeCost(), 23200000);
    double money = state->getMoney();
    MissionRewardRules::Payment paid = pay("CC8");
    EXPECT_EQ(paid.coinMillions, 2);
    EXPECT_DOUBLE_EQ(state->getMoney(), money + 2000000);

    // 6,260,000 / 8 is below a million: the million is paid.
    state->getExpandTerrainPlist()->setCurrentUpgradeLevel(23);
    // The purse is read again because the first "CC8" has already added its two millions. This
    // time 6,260,000 / 8 is 782,500.
    money = state->getMoney();
    paid = pay("CC8");
    EXPECT_EQ(paid.coinMillions, 1);
    EXPECT_DOUBLE_EQ(state->getMoney(), money + 1000000);
    EXPECT_FALSE(missions()->hasReward());
}

TEST_F(MissionRewardRulesTest, StructuresWaitAsThePendingRewardAndPayNothingYet)
{
    for (const char* text : {"DE1101", "TR101", "RE1101", "RE109"}) {
        // Settles what the previous text left pending, so each of the four starts without a
        // waiting reward.
        missions()->setRewardDone();
        const double money = state->getMoney();
        const int bux = state->getBux();
        const MissionRewardRules::Payment paid = pay(text);
        EXPECT_TRUE(paid.pending) << text;
        // The pending reward is kept as the original text, not as a parsed kind and number.
        EXPECT_EQ(missions()->getActualRewardString(), text);
        EXPECT_DOUBLE_EQ(state->getMoney(), money);
        EXPECT_EQ(state->getBux(), bux);
    }
}

TEST_F(MissionRewardRulesTest, ATextThatDoesNotReadOrNamesNothingPaysNothing)
{
    const double money = state->getMoney();
    const int bux = state->getBux();
    const int muzenium = state->getMuzenium();
    // No such decor, tree or building; no number; no kind.
    for (const char* text : {"DE99999", "TR99999", "RE99999", "TR", "CC0", "ZZ15", "", "NJ"}) {
        const MissionRewardRules::Payment paid = pay(text);
        // "DE99999" is well formed, and parse, which sees only the text, cannot know that no such
        // decor exists. pay looks the record up and turns the kind into Nothing, so the caller
        // shows no card.
        EXPECT_EQ(paid.reward.kind, Kind::Nothing) << text;
        EXPECT_FALSE(paid.pending) << text;
        EXPECT_FALSE(missions()->hasReward()) << text;
    }
    // Compared once after the loop: a payment by any of the eight texts would show in these
    // totals.
    EXPECT_DOUBLE_EQ(state->getMoney(), money);
    EXPECT_EQ(state->getBux(), bux);
    EXPECT_EQ(state->getMuzenium(), muzenium);
}

TEST_F(MissionRewardRulesTest, AStructuresRecordComesFromItsOwnGroup)
{
    // 1101 is both an astroglass decor and an astroglass residence; a tree
    // reward of it finds no tree.
    EXPECT_NE(MissionRewardRules::structureRecord(*state, {Kind::Decor, 1101}), nullptr);
    EXPECT_NE(MissionRewardRules::structureRecord(*state, {Kind::Residence, 1101}), nullptr);
    EXPECT_EQ(MissionRewardRules::structureRecord(*state, {Kind::Tree, 1101}), nullptr);
    EXPECT_NE(MissionRewardRules::structureRecord(*state, {Kind::Tree, 101}), nullptr);
    // A tree with number 101 exists, but a currency has no structure, so the kind is judged before
    // the number is looked up.
    EXPECT_EQ(MissionRewardRules::structureRecord(*state, {Kind::Zenium, 101}), nullptr);
}

} // namespace
