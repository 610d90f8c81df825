// The vacant-position hint: what it tells of a job, what a reveal costs and
// when it costs nothing, the reveal kept per building (and in the save), and
// the road from a workplace's vacant slot and back.

#include "HintsTestSupport.h"

#include "engine/render/LabelTTF.h"

namespace {

using hintstest::HintsTest;

// The cases set a job waiting in a building, fix the balance, open the hint there, press the cover
// and answer the question. The outcome is then read in three places that have to agree: the
// balance, the cover and the building's own list of revealed formulas.
class HintInfoTest : public HintsTest {
protected:
    void SetUp() override
    {
        HintsTest::SetUp();
        archivist = game->ReturnJobTypeNumber("Archivist");
        ASSERT_GT(archivist, 0);
        // The cases need a formula that costs something and is still hidden. Were the archivist
        // free or already discovered, they would fail far from the real cause, so the set-up stops
        // here instead.
        ASSERT_EQ(HintRules::formulaAccess(archivist), HintRules::FormulaAccess::ForSale);
        ASSERT_FALSE(HintRules::isDiscovered(archivist));
    }
    // The formula of the real table for the job, as the popup prints it.
    std::string formulaOf(int job) const
    {
        // The parents are joined by a line break and a plus sign, so Professor and Editor become
        // PROFESSOR above + EDITOR. A missing parent leaves its side blank.
        const HintRules::Parents parents = HintRules::formulaParents(job);
        return Utilities::toUpperCopy(parents.first) + "\n + " + Utilities::toUpperCopy(parents.second);
    }
    // The alert hangs on the city screen and not on the popup, so it is looked up there. The
    // result is null while no alert is up.
    DropdownUI* shortage() const { return dynamic_cast<DropdownUI*>(city->getChildByTag(MainGameLayer::kNotEnoughZenium)); }
    // An office waiting for an archivist, its hint open with this balance.
    HintInfo* openOffice(int bux)
    {
        // The building is kept in the field because expectNothingBought reads its list of reveals
        // later. Cases that place their own building must not use that check, as the field would
        // still be null.
        hintOffice = workplaceWaitingFor(archivist, 4, 4);
        game->setBux(bux);
        return openHintAt(hintOffice, archivist);
    }
    // Nothing paid, nothing recorded, the cover still there to tap.
    void expectNothingBought(HintInfo* info, int bux)
    {
        // `bux` is the balance expected now, not the one the popup was opened with. The two differ
        // when the case itself spends some in between.
        EXPECT_EQ(game->getBux(), bux);
        EXPECT_TRUE(revealShown(info));
        EXPECT_TRUE(info->getRevealMenu()->isTouchEnabled());
        EXPECT_EQ(hintOffice->getHintUnlockStatus()->count(), 0u);
    }

    int archivist = 0;
    Terrain* hintOffice = nullptr;
};

TEST_F(HintInfoTest, ThePageNamesTheJobAndItsFormulaUnderTheCover)
{
    Terrain* office = workplaceWaitingFor(archivist, 4, 4);
    HintInfo* info = openHintAt(office, archivist);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(info->getJobNumber(), archivist);
    // -1 stands for no request yet; pressing the cover turns it into 1.
    EXPECT_EQ(info->getLastRequest(), -1);
    EXPECT_NE(findText(info, "VACANT POSITION"), nullptr);
    EXPECT_NE(findText(info, "HELP WANTED. CREATE JOBS AT ARRIVAL CENTER."), nullptr);
    EXPECT_NE(findText(info, "ARCHIVIST"), nullptr);
    EXPECT_EQ(info->getFormulaLabel()->getString(), formulaOf(archivist));
    // The literal pins the helper's result, so a mistake shared by the helper and the popup cannot
    // pass unnoticed.
    EXPECT_EQ(formulaOf(archivist), "PROFESSOR\n + EDITOR");
    ASSERT_TRUE(revealShown(info));
    // The button's tag is the job number plus 1000, the same number that a paid reveal stores in
    // the building's list.
    EXPECT_EQ(info->getRevealButton()->getTag(), archivist + 1000);
    EXPECT_NE(findText(info, "REVEAL FORMULA?"), nullptr);
    EXPECT_NE(findText(info, "5u"), nullptr);
    // The cover lies over the formula.
    EXPECT_GT(info->getRevealMenu()->getZOrder(), info->getFormulaLabel()->getZOrder());
}

TEST_F(HintInfoTest, ExactlyFiveZeniumRevealsTheFormulaForThisBuildingOnly)
{
    Terrain* office = workplaceWaitingFor(archivist, 4, 4);
    Terrain* other = workplaceWaitingFor(archivist, 9, 9);
    // Five is exactly the price, so this is the lowest balance that may buy; the case with four
    // covers the other side of the limit.
    game->setBux(5);
    HintInfo* info = openHintAt(office, archivist);
    ASSERT_NE(info, nullptr);

    press(info->getRevealButton());
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->getLabel()->getString(), "SPEND 5u?");
    EXPECT_EQ(question()->getZOrder(), 31);
    EXPECT_EQ(info->getLastRequest(), 1);
    EXPECT_FALSE(info->getRevealMenu()->isTouchEnabled()) << "the popup waits for the answer";
    EXPECT_EQ(game->getBux(), 5) << "nothing is paid before Yes";

    answer(DropdownUI::kYesTag);
    step(0.2);
    EXPECT_EQ(game->getBux(), 0);
    EXPECT_FALSE(revealShown(info));
    // The menu was switched off while the question was up. It has to come back on after the answer
    // even though its cover is now hidden.
    EXPECT_TRUE(info->getRevealMenu()->isTouchEnabled());
    EXPECT_TRUE(HintRules::isRevealedAt(office, archivist));
    ASSERT_EQ(office->getHintUnlockStatus()->count(), 1u);
    EXPECT_EQ(engine::dynamicCast<engine::Integer>(office->getHintUnlockStatus()->objectAtIndex(0))->getValue(),
              archivist + 1000);

    // Reopened here the formula shows; another building shows it covered.
    closeShown();
    // A popup opened anew has only the building's record to go by, so a missing cover here shows
    // that the reveal was stored and not just hidden on the old page.
    info = openHintAt(office, archivist);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(revealShown(info));
    EXPECT_EQ(info->getFormulaLabel()->getString(), formulaOf(archivist));
    closeShown();
    // The other building waits for the same job, so a reveal stored by job alone would uncover the
    // formula here too.
    info = openHintAt(other, archivist);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(revealShown(info));
    EXPECT_FALSE(HintRules::isRevealedAt(other, archivist));
}

TEST_F(HintInfoTest, NoStillCoversTheFormulaAndCostsNothing)
{
    // Twelve is more than the price, so only the answer No can be what stops the purchase.
    HintInfo* info = openOffice(12);
    ASSERT_NE(info, nullptr);
    press(info->getRevealButton());
    answer(DropdownUI::kNoTag);
    step(0.2);
    expectNothingBought(info, 12);
}

TEST_F(HintInfoTest, FourZeniumGetsTheShortageAlertAndRevealsNothing)
{
    HintInfo* info = openOffice(4);
    ASSERT_NE(info, nullptr);
    press(info->getRevealButton());
    // The balance is checked before asking: with 4 against a price of 5 the alert takes the place
    // of the question.
    EXPECT_EQ(question(), nullptr);
    ASSERT_NE(shortage(), nullptr);
    EXPECT_EQ(shortage()->getType(), DropdownUI::kNotEnoughZeniumType);
    expectNothingBought(info, 4);
}

TEST_F(HintInfoTest, ZeniumSpentWhileTheQuestionIsUpBuysNothing)
{
    HintInfo* info = openOffice(5);
    ASSERT_NE(info, nullptr);
    press(info->getRevealButton());
    ASSERT_NE(question(), nullptr);
    // The balance was enough when the question appeared, but 5 less 2 leaves 3. The price has to
    // be checked again at Yes, or the reveal would be given for too little.
    ASSERT_TRUE(game->spendBux(2));
    answer(DropdownUI::kYesTag);
    step(0.2);
    EXPECT_NE(shortage(), nullptr);
    expectNothingBought(info, 3);
}

TEST_F(HintInfoTest, APopupClosedWhileAskingTakesItsQuestionAlong)
{
    HintInfo* info = openOffice(5);
    ASSERT_NE(info, nullptr);
    press(info->getRevealButton());
    ASSERT_NE(question(), nullptr);
    EXPECT_FALSE(info->getBackBtn()->isTouchEnabled()) << "leaving is no answer";
    // Back is switched off during the question, so the popup is closed from the city's side.
    // Afterwards only the balance and the building are checked, because the popup's pointer may no
    // longer be used.
    city->forceClosePopupLayer();
    step(0.5);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(game->getBux(), 5);
    EXPECT_EQ(hintOffice->getHintUnlockStatus()->count(), 0u);
}

struct FreeCase {
    // This becomes part of the test's name in GoogleTest, so it must be unique in the suite and
    // made of letters and digits.
    const char* name;
    int job;
    const char* alert;
};

// The parameter interface is added beside the fixture because HintInfoTest is an ordinary fixture
// with no parameter of its own.
class FreeFormulaTest : public HintInfoTest, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreeFormulaTest, SecretAndLostFormulasChargeNothing)
{
    const FreeCase& c = GetParam();
    Terrain* office = workplaceWaitingFor(c.job, 4, 4);
    // Fifty pays for ten reveals, so a refusal cannot be put down to a shortage.
    game->setBux(50);
    HintInfo* info = openHintAt(office, c.job);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(revealShown(info));
    press(info->getRevealButton());
    EXPECT_TRUE(said(c.alert)) << c.alert;
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(game->getBux(), 50);
    EXPECT_EQ(office->getHintUnlockStatus()->count(), 0u);
    // The alert only explains. The cover stays, and nothing is recorded for the building, so a
    // later press starts from the same state.
    EXPECT_TRUE(revealShown(info));
}

// The rows hold both ends of the secret range 227 to 240 and all of the lost range 257 to 259,
// with 262 as a secret job beyond the lost ones. The two kinds differ only in the alert they give.
INSTANTIATE_TEST_SUITE_P(Jobs, FreeFormulaTest,
                         ::testing::Values(FreeCase{"FirstSecret", 227, "FORMULA IS SECRET"},
                                           FreeCase{"Secret230", 230, "FORMULA IS SECRET"},
                                           FreeCase{"LastOfFirstSecrets", 240, "FORMULA IS SECRET"},
                                           FreeCase{"LaterSecret", 262, "FORMULA IS SECRET"},
                                           FreeCase{"FirstLost", 257, "FORMULA LOST"},
                                           FreeCase{"Lost258", 258, "FORMULA LOST"},
                                           FreeCase{"LastLost", 259, "FORMULA LOST"}),
                         [](const ::testing::TestParamInfo<FreeCase>& info) { return std::string(info.param.name); });

TEST_F(HintInfoTest, JobsNextToTheFreeRangesAreForSale)
{
    for (int job : {226, 241, 256, 265}) {
        EXPECT_EQ(HintRules::formulaAccess(job), HintRules::FormulaAccess::ForSale) << job;
    }
}

TEST_F(HintInfoTest, ADiscoveredJobShowsItsFormulaUncovered)
{
    Terrain* office = workplaceWaitingFor(archivist, 4, 4);
    // The discovery names no main clone (-1), so being discovered is enough by itself to show the
    // formula, whether or not such a clone lives in the city.
    discover(archivist, -1);
    HintInfo* info = openHintAt(office, archivist);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(revealShown(info));
    EXPECT_EQ(info->getFormulaLabel()->getString(), formulaOf(archivist));
}

struct OddJobCase {
    const char* name;
    int job; // 0 and below: no job; large: past the table
    const char* recipe; // stands in for the job's table entry when set
    const char* shown;
    bool forSale;
};

class OddJobTest : public HintInfoTest, public ::testing::WithParamInterface<OddJobCase> {};

TEST_P(OddJobTest, AnIncompleteFormulaShowsWhatItHasAndNeverIndexesPastIt)
{
    const OddJobCase& c = GetParam();
    if (c.recipe) {
        // Jobs count from 1 and the array from 0, so job n has its parents at n - 1. The entry is
        // replaced before the popup opens, since the popup builds its text from it.
        game->getParentNameArray()->replaceObjectAtIndex(static_cast<std::size_t>(archivist - 1),
                                                          engine::String::create(c.recipe));
    }
    // Rows with a recipe borrow the archivist's number, and the 0 in their job column is not used.
    const int job = c.recipe ? archivist : c.job;
    Terrain* office = workplaceWaitingFor(job, 4, 4);
    game->setBux(50);
    HintInfo* info = openHintAt(office, job);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getFormulaLabel()->getString(), c.shown);
    EXPECT_EQ(revealShown(info), c.forSale);
}

// One parent is enough for a formula that can be sold, and a name without a comma counts as the
// first parent. With neither parent there is nothing to cover, and numbers outside the table must
// end in the same text.
INSTANTIATE_TEST_SUITE_P(
    Formulas, OddJobTest,
    ::testing::Values(OddJobCase{"SecondParentMissing", 0, "Professor,", "PROFESSOR\n + ", true},
                      OddJobCase{"FirstParentMissing", 0, ",Editor", "\n + EDITOR", true},
                      OddJobCase{"NoComma", 0, "Professor", "PROFESSOR\n + ", true},
                      OddJobCase{"NoParents", 0, ",", "NOT MADE BY SPLICING", false},
                      OddJobCase{"EmptyEntry", 0, "", "NOT MADE BY SPLICING", false},
                      OddJobCase{"NoJob", 0, nullptr, "NOT MADE BY SPLICING", false},
                      OddJobCase{"NegativeJob", -3, nullptr, "NOT MADE BY SPLICING", false},
                      OddJobCase{"PastTheTable", 100000, nullptr, "NOT MADE BY SPLICING", false}),
    [](const ::testing::TestParamInfo<OddJobCase>& info) { return std::string(info.param.name); });

TEST_F(HintInfoTest, AJobThatComesByAnotherRoadHasNothingToSell)
{
    // Special jobs come by population, missions and events.
    for (int job = 1; job <= static_cast<int>(game->getParentNameArray()->count()); ++job) {
        // The first job without any parent serves as the example and ends the case. If the loop
        // finds none, the failure after it keeps the case from passing without having checked
        // anything.
        if (!HintRules::formulaParents(job).any()) {
            Terrain* office = workplaceWaitingFor(job, 4, 4);
            HintInfo* info = openHintAt(office, job);
            ASSERT_NE(info, nullptr) << job;
            EXPECT_FALSE(revealShown(info)) << job;
            closeShown();
            return;
        }
    }
    ADD_FAILURE() << "every job of the table has a formula";
}

TEST_F(HintInfoTest, ARevealAtAnyCellOfALargeBuildingIsKeptOnItsMainCell)
{
    // The Genome Spire stands on four cells.
    Terrain* office = workplaceWaitingFor(archivist, 4, 4);
    Terrain* side = nullptr;
    for (engine::Ref* object : *game->getAllTerrain()) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        // A side cell names the main cell's location as its pair. Any side cell will do, so the
        // loop simply keeps the last one it meets.
        if (cell && !cell->isMainCell() && cell->getPairedTerrain() == office->getLocation()) {
            side = cell;
        }
    }
    ASSERT_NE(side, nullptr);
    game->setBux(5);
    HintInfo* info = openHintAt(side, archivist);
    ASSERT_NE(info, nullptr);
    press(info->getRevealButton());
    answer(DropdownUI::kYesTag);
    // The purchase was made through the side cell but is looked up on the main one. Kept on the
    // side cell, it would be missed when the building is opened elsewhere.
    EXPECT_TRUE(HintRules::isRevealedAt(office, archivist));
    closeShown();
    info = openHintAt(office, archivist);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(revealShown(info));
}

TEST_F(HintInfoTest, TheRevealSurvivesASaveAndALoad)
{
    Terrain* office = workplaceWaitingFor(archivist, 4, 4);
    // This second workplace gets no reveal, so that after loading there is also a building whose
    // formula must still be covered.
    workplaceWaitingFor(archivist, 9, 9);
    // Seven less the price leaves 2, a balance that shows after loading that the payment was saved
    // together with the reveal.
    game->setBux(7);
    HintInfo* info = openHintAt(office, archivist);
    ASSERT_NE(info, nullptr);
    press(info->getRevealButton());
    answer(DropdownUI::kYesTag);
    closeShown();
    ASSERT_TRUE(Utilities::saveGame());

    rebuildCity([] { ASSERT_TRUE(Utilities::loadGame("")); });
    // The state is fetched again after the rebuild, and the buildings are found by location,
    // because pointers taken before it belong to the old city.
    game = SharedData::getInstance();
    EXPECT_EQ(game->getBux(), 2);
    Terrain* loaded = game->ReturnTerrainWithLocation({4, 4});
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(HintRules::isRevealedAt(loaded, archivist));
    info = openHintAt(loaded, archivist);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(revealShown(info));
    closeShown();
    Terrain* other = game->ReturnTerrainWithLocation({9, 9});
    ASSERT_NE(other, nullptr);
    info = openHintAt(other, archivist);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(revealShown(info));
}

TEST_F(HintInfoTest, FromTheCityAVacantSlotOpensTheHintAndBackLeadsToTheBuildingPage)
{
    Terrain* office = workplaceWaitingFor(archivist, 4, 4);
    step(0.2);
    tapOnMap(office);
    step(0.2);
    BuildingInfo* workplacePage = shown<BuildingInfo>();
    ASSERT_NE(workplacePage, nullptr);
    auto* row = dynamic_cast<engine::MenuItem*>(workplacePage->getResidentMenu()->getChildByTag(1));
    ASSERT_NE(row, nullptr);
    press(row);
    step(0.2);

    HintInfo* info = shown<HintInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getJobNumber(), archivist);
    // The hint keeps the location of the building it was opened from, which Back needs to find the
    // way to the right page.
    EXPECT_EQ(info->getLocation(), office->getLocation());
    ASSERT_NE(info->getBackBtn(), nullptr);
    ASSERT_TRUE(shownOnScreen(info->getBackBtn()));
    // The back button is a menu, and the item that takes the press is its child with this tag.
    press(info->getBackBtn()->getChildByTag(PopupUIBase::kBackItemTag));
    step(0.2);

    // The page is looked up afresh, as the pointer from before the hint belongs to a popup that
    // has since been replaced.
    BuildingInfo* back = shown<BuildingInfo>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getTerrain(), office);
    EXPECT_EQ(page(), 5);
}

} // namespace
