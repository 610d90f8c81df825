// What the vacant-position hint may sell, on the game state alone: which
// formulas are for sale, the parents a formula names, the reveal bought
// only when its Zenium is taken, and kept once per building on its main
// cell.

#include "city/BareCellSupport.h"

#include "JobRecordSupport.h"

#include "clones/HintRules.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "state/JobFound.h"

#include <string>

namespace {

constexpr int kGenomeSpire = 1; // four cells

// Each test gets one committed building, `office`, and the job number of "Archivist". The reveal
// rules are then called directly on that cell, with no popup opened. The jobs-unlock dictionary,
// the Zenium count and the cell's own list of records are the state the tests change between
// calls.
class HintRulesTest : public barecell::CellTest {
protected:
    void SetUp() override
    {
        CellTest::SetUp();
        // An empty dictionary means no job counts as found, which would by itself stop a reveal
        // from being offered.
        game->setJobsUnlockDic(engine::Dictionary::create());
        archivist = game->ReturnJobTypeNumber("Archivist");
        // The tests use `archivist - 1` as an index and a key, so the number must be at least 1. A
        // fatal failure here keeps the test body from running.
        ASSERT_GT(archivist, 0);
        office = commitBuilding(kGenomeSpire, 4, 4, 0);
    }
    // A cell of the building other than its main one.
    Terrain* sideCell() const
    {
        // A side cell is known by its paired terrain, which equals the main cell's location.
        // Matching on `office` keeps cells of other buildings out.
        for (engine::Ref* object : *game->getAllTerrain()) {
            auto* cell = engine::dynamicCast<Terrain>(object);
            if (cell && !cell->isMainCell() && cell->getPairedTerrain() == office->getLocation()) {
                return cell;
            }
        }
        return nullptr;
    }
    std::size_t recordsAt(const Terrain* cell) const
    {
        // The list may be null, as after `setHintUnlockStatus(nullptr)`, and that counts as zero
        // records.
        return cell->getHintUnlockStatus() ? cell->getHintUnlockStatus()->count() : 0;
    }

    int archivist = 0;
    Terrain* office = nullptr;
};

TEST_F(HintRulesTest, SecretAndLostRangesAreNotForSaleAndTheirNeighboursAre)
{
    using Access = HintRules::FormulaAccess;
    struct Case {
        int job;
        Access access;
    };
    // Each range is pinned at both ends and by the neighbours outside it: 226 is for sale and 227
    // secret, 240 secret and 241 for sale. Lost 257 to 259 touches secret 260 to 264, so the step
    // from 259 to 260 must change the answer from one refusal to the other.
    const Case cases[] = {
        {226, Access::ForSale}, {227, Access::Secret}, {240, Access::Secret}, {241, Access::ForSale},
        {256, Access::ForSale}, {257, Access::Lost},   {259, Access::Lost},   {260, Access::Secret},
        {264, Access::Secret},  {265, Access::ForSale},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HintRules::formulaAccess(c.job), c.access) << c.job;
    }
}

TEST_F(HintRulesTest, AFormulaNamesWhatItsEntryHasAndNothingPastTheTable)
{
    struct Case {
        const char* what;
        const char* recipe; // stands in for the archivist's entry when set
        int job;            // used without a recipe
        const char* first;
        const char* second;
    };
    // Splitting happens at the first comma and keeps the rest whole, so "Professor,Editor,Junior"
    // gives "Editor,Junior" as the second parent. A missing side becomes an empty string, and job
    // numbers outside the table give two empty strings.
    const Case cases[] = {
        {"two parents", "Professor,Editor", 0, "Professor", "Editor"},
        {"only the first comma splits", "Professor,Editor,Junior", 0, "Professor", "Editor,Junior"},
        {"second parent missing", "Professor,", 0, "Professor", ""},
        {"first parent missing", ",Editor", 0, "", "Editor"},
        {"no comma", "Professor", 0, "Professor", ""},
        {"no parents", ",", 0, "", ""},
        {"an empty entry", "", 0, "", ""},
        {"no job", nullptr, 0, "", ""},
        {"a negative job", nullptr, -3, "", ""},
        {"past the table", nullptr, 100000, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.recipe) {
            // Job numbers start at 1 and the parent table at index 0, hence the `- 1`. The entry
            // stays replaced for later rows, but those without a recipe ask for another job
            // number.
            game->getParentNameArray()->replaceObjectAtIndex(static_cast<std::size_t>(archivist - 1),
                                                              engine::String::create(c.recipe));
        }
        const HintRules::Parents parents = HintRules::formulaParents(c.recipe ? archivist : c.job);
        EXPECT_EQ(parents.first, c.first);
        EXPECT_EQ(parents.second, c.second);
        // One parent is enough: ",Editor" has an empty first name and still counts, while "," does
        // not.
        EXPECT_EQ(parents.any(), c.first[0] != '\0' || c.second[0] != '\0');
        const bool forSale = HintRules::revealOffered(office, c.recipe ? archivist : c.job);
        EXPECT_EQ(forSale, parents.any()) << "only a spliced job's formula is sold";
    }
}

TEST_F(HintRulesTest, TheRevealIsOfferedUntilTheJobIsFoundOrTheFormulaBoughtHere)
{
    // A job without parents is never offered, so this must hold before the later refusals can be
    // put down to discovery or purchase.
    ASSERT_TRUE(HintRules::formulaParents(archivist).any());
    EXPECT_TRUE(HintRules::revealOffered(office, archivist));
    jobtest::discover(archivist, -1);
    EXPECT_FALSE(HintRules::revealOffered(office, archivist)) << "a discovered job shows its formula";
    // Takes the discovery back, so that the next refusal can come only from the recorded reveal.
    // The key is the job number less one.
    game->jobsUnlockDic->removeObjectForKey(archivist - 1);

    // A second building of the same type, whose own list stays empty when the reveal is recorded
    // on `office`.
    Terrain* other = commitBuilding(kGenomeSpire, 9, 9, 0);
    HintRules::recordReveal(office, archivist);
    EXPECT_FALSE(HintRules::revealOffered(office, archivist));
    EXPECT_TRUE(HintRules::revealOffered(other, archivist)) << "each building pays for its own";
    EXPECT_TRUE(HintRules::revealOffered(nullptr, archivist)) << "no cell holds no reveal";
}

TEST_F(HintRulesTest, ARevealIsBoughtOnlyWithItsZeniumAndRecordedOnce)
{
    struct Case {
        int bux;
        bool bought;
        int left;
    };
    // The reveal costs 5: with 4 nothing is taken or recorded, 5 leaves 0, and 7 leaves 2.
    const Case cases[] = {{4, false, 4}, {5, true, 0}, {7, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bux);
        // Clears the record of the row before. Otherwise the purchase made with 5 would still be
        // on the cell when the row with 7 begins.
        office->setHintUnlockStatus(nullptr);
        game->setBux(c.bux);
        EXPECT_EQ(HintRules::buyReveal(office, archivist), c.bought);
        EXPECT_EQ(game->getBux(), c.left);
        EXPECT_EQ(HintRules::isRevealedAt(office, archivist), c.bought);
        EXPECT_EQ(recordsAt(office), c.bought ? 1u : 0u);
    }
    // The last row bought the reveal, so the job is already in the list when it is recorded again.
    HintRules::recordReveal(office, archivist);
    EXPECT_EQ(recordsAt(office), 1u) << "a second record of the same job is not added";
    const auto* record = engine::dynamicCast<engine::Integer>(office->getHintUnlockStatus()->objectAtIndex(0));
    ASSERT_NE(record, nullptr);
    // The list holds the job number shifted by a fixed offset, not the bare number, so code that
    // reads the list must allow for the offset.
    EXPECT_EQ(record->getValue(), archivist + HintRules::kRevealRecordOffset);
}

TEST_F(HintRulesTest, ALargeBuildingKeepsItsRecordsOnItsMainCell)
{
    Terrain* side = sideCell();
    ASSERT_NE(side, nullptr);
    // Both a side cell and the main cell must lead to `office`, so the caller need not know which
    // cell was chosen.
    EXPECT_EQ(HintRules::recordCellAt(side->getLocation()), office);
    EXPECT_EQ(HintRules::recordCellAt(office->getLocation()), office);
    EXPECT_EQ(HintRules::recordCellAt({200, 200}), nullptr) << "no cell there";

    // Exactly the price, so the purchase can go through once.
    game->setBux(5);
    ASSERT_TRUE(HintRules::buyReveal(HintRules::recordCellAt(side->getLocation()), archivist));
    EXPECT_TRUE(HintRules::isRevealedAt(office, archivist));
    // The purchase began from the side cell's location, yet the side cell's own list must stay
    // empty. A record there would be missed by a lookup on the main cell.
    EXPECT_EQ(recordsAt(side), 0u);
}

} // namespace
