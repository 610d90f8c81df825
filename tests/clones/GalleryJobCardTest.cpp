// The job card over the jobs gallery: what it shows of a job, stepping
// through the job's clones, the Easter egg and the animal card.

#include "GalleryTestSupport.h"

#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "progression/HeartRewardSystem.h"
#include "progression/MissionSystem.h"
#include "ui/PixelatedLabel.h"

#include <string>
#include <vector>

namespace {

// The fixture for the card tests builds on the shared gallery fixture and adds two things: a way
// to reach a card and ways to read it. A test first cuts the job table and records its finds, then
// calls tapCard, which opens the gallery and presses a job's item. The helpers then compare the
// card's labels with the job table. The gallery opened on the way stays in a member, so a test can
// go on pressing items after a card has closed.
class GalleryJobCardTest : public gallerytest::GalleryTest {
protected:
    // The base set-up comes first, and the gallery is then marked as visited. A first visit would
    // put up the welcome banner, which switches off touches on the gallery's controls.
    void SetUp() override
    {
        GalleryTest::SetUp();
        seenGalleryBefore();
    }

    // The card of a job tapped in the gallery.
    GalleryJobCard* tapCard(int job)
    {
        // Either failure returns null, so callers assert on the result before using it. The short
        // step after the press lets the tap take effect before the card is looked up.
        gallery = openGallery();
        if (!gallery || !itemFor(gallery, job)) {
            return nullptr;
        }
        press(itemFor(gallery, job));
        step(0.1);
        return openCard(gallery);
    }
    // Collects labels from the direct children only, in child order, so text nested deeper is not
    // seen. The default tag turns the filter off; with another tag, only labels carrying it are
    // listed.
    static std::vector<std::string> textsOf(const engine::Node* node, int tag = engine::kInvalidTag)
    {
        std::vector<std::string> texts;
        for (engine::Node* child : node->getChildren()) {
            auto* label = dynamic_cast<PixelatedLabel*>(child);
            if (label && (tag == engine::kInvalidTag || child->getTag() == tag)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }
    // The whole text must match, including its case: "KEYS" does not match a label reading "THE
    // KEYS". An empty text matches only if the card really has an empty label.
    static bool shows(const engine::Node* node, const std::string& text)
    {
        for (const std::string& shown : textsOf(node)) {
            if (shown == text) {
                return true;
            }
        }
        return false;
    }
    std::string upper(const std::string& text) const { return Utilities::toUpperCopy(text); }
    // Reads the full table and not the cut one, so the expected texts don't depend on what a test
    // replaced. The job must have an entry there; a key that is absent or not a string gives an
    // empty text.
    std::string tableText(int job, const char* key) const
    {
        auto* entry = engine::dynamicCast<engine::Dictionary>(fullTable->objectForKey(std::to_string(job)));
        auto* text = engine::dynamicCast<engine::String>(entry->objectForKey(key));
        return text ? text->getStdString() : std::string();
    }

    // Null until tapCard has run, and set again by each call to it.
    JobsGalleryMenu* gallery = nullptr;
};

TEST_F(GalleryJobCardTest, AJobCardShowsTheFamousNameTheFormulaAndTheQuote)
{
    // Job 3 is found with a level 2 woman and no duplicates, which is why the pictures below carry
    // "3F", "lvl2" and "Level2".
    cutTable(4);
    found(3, 2, {}, false);
    GalleryJobCard* card = tapCard(3);
    ASSERT_NE(card, nullptr);
    // Engineer: Mayor + Mechanic; the clone's own name ("Pat") is not shown.
    EXPECT_TRUE(shows(card, "MAYOR"));
    EXPECT_TRUE(shows(card, "+"));
    EXPECT_TRUE(shows(card, "MECHANIC"));
    EXPECT_TRUE(shows(card, "ENGINEER"));
    const std::string famous =
        upper(tableText(3, "FEMALE PRIORITY FIRST NAME") + " " + tableText(3, "FEMALE PRIORITY LAST NAME"));
    // Comparing the whole list also proves that the famous name is the only label under the clone
    // tag.
    EXPECT_EQ(textsOf(card, GalleryJobCard::kCloneTag), (std::vector<std::string>{famous}));
    EXPECT_FALSE(shows(card, "PAT"));
    EXPECT_TRUE(shows(card, upper(tableText(3, "Quote on Discovery"))));
    const std::set<std::string> clone = picturesUnder(card, GalleryJobCard::kCloneTag);
    EXPECT_TRUE(clone.count("3F_L.png"));
    EXPECT_TRUE(clone.count("lvl2_3F.png"));
    EXPECT_TRUE(clone.count("Level2-Corner.png"));
    // The badge depends on the table's flag for this job, so the expected picture is chosen from
    // the same entry instead of being fixed here.
    EXPECT_TRUE(clone.count(tableText(3, "Neutral Female?") == "1" ? "Neutral1.png" : "Female1.png"));
    EXPECT_EQ(card->getShareMenu(), nullptr) << "sharing is off in this build";
    EXPECT_FALSE(card->getNextCloneMenu()->isVisible()) << "no duplicates, nothing to step through";
    EXPECT_FALSE(card->getPreviousCloneMenu()->isVisible());
}

TEST_F(GalleryJobCardTest, TheStartingJobsHaveNoFormulaAndAMissingParentShowsEmpty)
{
    // Jobs count from 1 but the parent array from 0, so index 3 below is the recipe of job 4. It
    // is replaced before the card opens.
    cutTable(4);
    found(1, 1);
    found(4, 1);
    // Job 4's recipe with its second parent missing, and no comma at all.
    game->getParentNameArray()->replaceObjectAtIndex(3, engine::String::create("Mayor"));
    GalleryJobCard* first = tapCard(1);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(shows(first, "+"));
    // The first card has to be gone before the next item is pressed, both because the grid takes
    // no touches under a card and so that openCard finds the new one.
    first->closeSelf();
    step(0.1);
    press(itemFor(gallery, 4));
    step(0.1);
    GalleryJobCard* fourth = openCard(gallery);
    ASSERT_NE(fourth, nullptr);
    EXPECT_TRUE(shows(fourth, "MAYOR"));
    EXPECT_TRUE(shows(fourth, "+"));
    // The missing parent still gets a label of its own, with empty text, beside the plus sign.
    EXPECT_TRUE(shows(fourth, ""));
    EXPECT_EQ(GalleryJobCard::formulaOf(4), (std::pair<std::string, std::string>{"Mayor", ""}));
    // Numbers below the first job and past the last one give a pair of empty names instead of
    // reading outside the array.
    EXPECT_EQ(GalleryJobCard::formulaOf(0), (std::pair<std::string, std::string>{}));
    EXPECT_EQ(GalleryJobCard::formulaOf(100000), (std::pair<std::string, std::string>{}));
}

TEST_F(GalleryJobCardTest, NamesSplitByTheirWordsAndFourOrMoreShowNone)
{
    using Lines = std::vector<std::string>;
    // One word takes one line and two words take two. With three, the first stands alone and the
    // other two share the second line. The double space in "CHIEF  COOK" must not produce an empty
    // line.
    EXPECT_EQ(GalleryJobCard::nameLines("MAYOR"), (Lines{"MAYOR"}));
    EXPECT_EQ(GalleryJobCard::nameLines("CHIEF  COOK"), (Lines{"CHIEF", "COOK"}));
    EXPECT_EQ(GalleryJobCard::nameLines("INVENTOR OF ODDITIES"), (Lines{"INVENTOR", "OF ODDITIES"}));
    EXPECT_EQ(GalleryJobCard::nameLines("KEEPER OF THE KEYS"), Lines{});
    EXPECT_EQ(GalleryJobCard::nameLines(""), Lines{});

    // The same rule is checked on a real card: job 3's entry is swapped for one with a four-word
    // name, keyed by the job number as text.
    auto* long_name = entryCopy(3);
    long_name->setObject(engine::String::create("Keeper of the Keys"), "Job Type");
    auto* replaced = engine::Dictionary::create();
    replaced->setObject(long_name, "3");
    cutTable(4, replaced);
    found(3, 1);
    GalleryJobCard* card = tapCard(3);
    ASSERT_NE(card, nullptr);
    // These are the pieces that splitting the name could leave on labels. Since shows compares
    // whole texts, each piece needs its own check.
    for (const char* word : {"KEEPER", "KEEPER OF", "OF THE", "THE KEYS", "KEYS"}) {
        EXPECT_FALSE(shows(card, word)) << word;
    }
}

TEST_F(GalleryJobCardTest, CloneCyclingReturnsToTheMainCloneInBothDirections)
{
    cutTable(4);
    // The main clone is level 1 and the duplicates are levels 2 and 3, so each of the three has
    // its own level pictures.
    JobFound* record = found(3, 1, {2, 3});
    GalleryJobCard* card = tapCard(3);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->getNextCloneMenu()->isVisible());
    engine::Array* twins = record->getDuplicatedJobArray();
    std::vector<int> forward;
    // The shown clone is an index into the duplicates, with -1 for the main clone. Three steps
    // from -1 give 0, 1 and then -1 again, a full round.
    for (int i = 0; i < 3; ++i) {
        press(card->getNextCloneMenu()->getChildren().front());
        step(0.1);
        forward.push_back(card->getShownClone());
    }
    EXPECT_EQ(forward, (std::vector<int>{0, 1, -1}));
    std::vector<int> backward;
    for (int i = 0; i < 3; ++i) {
        // Going back calls the method directly, and the index is read without a step in between,
        // so the change must be immediate.
        card->goPreviousHuman();
        backward.push_back(card->getShownClone());
    }
    EXPECT_EQ(backward, (std::vector<int>{1, 0, -1}));
    // Two steps from the main clone reach index 1, the level 3 duplicate.
    card->goNextHuman();
    card->goNextHuman();
    EXPECT_EQ(card->getShownHuman(), twins->objectAtIndex(1));
    const std::set<std::string> clone = picturesUnder(card, GalleryJobCard::kCloneTag);
    EXPECT_TRUE(clone.count("lvl3_3M.png"));
    EXPECT_TRUE(clone.count("Level3-Corner.png"));
    EXPECT_FALSE(clone.count("Level1-Corner.png")) << "the clone's pictures are replaced, not added";
    // The colour is packed with red in the lowest byte, so the mask picks out the part to compare
    // with the frame's red.
    const int packed = SharedData::returnCloneLevelColor(3, 0);
    EXPECT_EQ(card->getCardFrame()->getColor().r, packed & 0xFF);
}

// One row of the egg test. The first row meets every condition for showing the egg, and each of
// the others changes just one of them.
struct EggCase {
    const char* name;
    bool event;
    // Mission 8 is listed among the unique missions done.
    bool missionDone;
    // Key "7" is already noted under mission 8, as it is after the egg has been found.
    bool keyRecorded;
    bool shown;
};

// The card fixture is already a test class, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class GalleryEggTest : public GalleryJobCardTest, public ::testing::WithParamInterface<EggCase> {};

// Job 1's table entry hides egg 7 for key "7" of mission 8.
TEST_P(GalleryEggTest, TheEggShowsOnlyDuringTheEventUntilItIsFound)
{
    const EggCase& c = GetParam();
    cutTable(4);
    found(1, 1);
    game->setHaveEasterEvent(c.event);
    MissionSystem* missions = game->getMissionSys();
    ASSERT_NE(missions, nullptr);
    // Both records are written before the card opens, because the card has its egg menu, or lacks
    // it, from the moment it is created.
    if (c.missionDone) {
        missions->getUniqueDoneDict()->setObject(engine::Integer::create(1), 8);
    }
    if (c.keyRecorded) {
        // The record has two levels: the outer dictionary is keyed by the mission as a number, the
        // inner one by the egg's key as text.
        auto* cells = engine::Dictionary::create();
        cells->setObject(engine::Integer::create(7), "7");
        missions->getMissionReqDoneDict()->setObject(cells, 8);
    }
    GalleryJobCard* card = tapCard(1);
    ASSERT_NE(card, nullptr);
    // This has to be an assertion that stops the test, as the lines below use the extra menu
    // without checking it again.
    ASSERT_EQ(card->getExtraMenu() != nullptr, c.shown) << c.name;
    if (!c.shown) {
        return;
    }
    auto* egg = dynamic_cast<engine::MenuItemSprite*>(card->getExtraMenu()->getChildren().front());
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(egg->getNormalImage())->getPictureName(), "Egg_7.png");
    press(egg);
    step(0.1);
    // Pressing the egg hides its menu but leaves it on the card, so the pointer can still be read
    // here.
    EXPECT_FALSE(card->getExtraMenu()->isVisible());
    // The find must land in the same two-level record that the KeyRecorded case fills in by hand;
    // that is what keeps the egg from showing again.
    auto* cells = engine::dynamicCast<engine::Dictionary>(missions->getMissionReqDoneDict()->objectForKey(8));
    ASSERT_NE(cells, nullptr);
    EXPECT_NE(cells->objectForKey("7"), nullptr);
    EXPECT_TRUE(said("EASTER EGG FOUND!"));
    auto* entry = engine::dynamicCast<engine::Dictionary>(game->getJobsDictionary()->objectForKey("1"));
    EXPECT_EQ(entry->objectForKey("message"), nullptr) << "the job table is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Egg, GalleryEggTest,
                         ::testing::Values(EggCase{"DuringTheEvent", true, false, false, true},
                                           EggCase{"OutsideTheEvent", false, false, false, false},
                                           EggCase{"MissionDone", true, true, false, false},
                                           EggCase{"KeyRecorded", true, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GalleryJobCardTest, TheCloseButtonGivesTheGalleryBackAndTheBackKeyClosesTheCardFirst)
{
    cutTable(4);
    found(3, 1);
    GalleryJobCard* card = tapCard(3);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(gallery->getCloseMenu()->isTouchEnabled());
    // The card's own buttons take the place of the gallery's page controls.
    EXPECT_FALSE(gallery->getCloseMenu()->isVisible());
    EXPECT_FALSE(gallery->getPageLabel()->isVisible());
    backKey();
    step(0.1);
    EXPECT_EQ(openCard(gallery), nullptr);
    // The back key took only the card: the popup shown is still the same gallery object, not a new
    // one.
    EXPECT_EQ(shown<JobsGalleryMenu>(), gallery);
    EXPECT_TRUE(gallery->getCloseMenu()->isTouchEnabled());
    EXPECT_TRUE(gallery->getCloseMenu()->isVisible());
    EXPECT_TRUE(gallery->getPageLabel()->isVisible());
    // The card is opened a second time so that its own close button can be tried as well as the
    // back key.
    press(itemFor(gallery, 3));
    step(0.1);
    ASSERT_NE(openCard(gallery), nullptr);
    press(openCard(gallery)->getCloseBtn()->getChildren().front());
    step(0.1);
    EXPECT_EQ(openCard(gallery), nullptr);
    // The arrows between cards belong to an open card and must go away with it.
    EXPECT_FALSE(gallery->getNextCardMenu()->isVisible());
}

TEST_F(GalleryJobCardTest, AnAnimalCardReadsTheHeartRecords)
{
    HeartRewardSystem* hearts = game->getHeartReward();
    ASSERT_NE(hearts, nullptr);
    engine::Dictionary* normal = hearts->getAnimalDict();
    ASSERT_NE(normal, nullptr);
    ASSERT_GT(normal->count(), 0u);
    const auto& first = *normal->begin();
    // A dictionary may be keyed by text or by number, and only the matching key field is
    // meaningful, so the key type is asked first.
    const int id = normal->getKeyType() == engine::Dictionary::KeyType::String ? Utilities::intKey(first.strKey)
                                                                                : first.intKey;
    auto* entry = engine::dynamicCast<engine::Dictionary>(first.object);
    // The unlock records may not exist yet in a new game, and the count below needs somewhere to
    // go.
    if (!hearts->getAnimalUnlockDict()) {
        hearts->setAnimalUnlockDict(engine::Dictionary::create());
    }
    hearts->getAnimalUnlockDict()->setObject(engine::Integer::create(4), id);
    auto* item = engine::Node::create();
    // The tag tells the card what to show: a plain number is a job, while an animal's id is added
    // to kAnimalBase. The card's number is the id with the base taken off again.
    item->setTag(GalleryJobCard::kAnimalBase + id);
    GalleryJobCard* card = GalleryJobCard::createPopup(-1, false, nullptr, item);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getCardNumber(), id);
    EXPECT_TRUE(shows(card, "x4"));
    engine::Ref* tier = entry->objectForKey("Tier");
    // The catalogue may hold the tier as text or as a number, so both are tried, and 0 stands in
    // if it is neither.
    auto* tierText = engine::dynamicCast<engine::String>(tier);
    auto* tierNumber = engine::dynamicCast<engine::Integer>(tier);
    const std::string tierShown = tierText ? tierText->getStdString() : std::to_string(tierNumber ? tierNumber->getValue() : 0);
    EXPECT_TRUE(shows(card, "Tier " + tierShown));
    auto* file = engine::dynamicCast<engine::String>(entry->objectForKey("Filename"));
    EXPECT_TRUE(picturesUnder(card).count((file ? file->getStdString() : std::string()) + ".png"));
    EXPECT_EQ(card->getExtraMenu(), nullptr);

    // A mutant with a formula has its SPLICE button; one without (a
    // reindeer) has none.
    engine::Dictionary* mutants = hearts->getMutantAnimalDict();
    ASSERT_NE(mutants, nullptr);
    int withFormula = 0;
    int withoutFormula = 0;
    for (const auto& element : *mutants) {
        auto* mutant = engine::dynamicCast<engine::Dictionary>(element.object);
        if (!mutant) {
            continue;
        }
        const bool formula = mutant->objectForKey("Parent 1") && mutant->objectForKey("Parent 2");
        // Only the first mutant of each kind gets past this line. For the first one with a formula
        // the counter is 0, so the test is false and the counter becomes 1; the second finds 1 and
        // is skipped. The check on the kind comes before the increment, so a mutant moves only its
        // own counter.
        if ((formula && withFormula++ > 0) || (!formula && withoutFormula++ > 0)) {
            continue;
        }
        const int mutantId = mutants->getKeyType() == engine::Dictionary::KeyType::String
                                 ? Utilities::intKey(element.strKey)
                                 : element.intKey;
        item->setTag(GalleryJobCard::kAnimalBase + mutantId);
        GalleryJobCard* card = GalleryJobCard::createPopup(-1, false, nullptr, item);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->getExtraMenu() != nullptr, formula) << mutantId;
        EXPECT_EQ(shows(card, "SPLICE"), formula) << mutantId;
        if (formula) {
            auto* button = card->getExtraMenu()->getChildren().empty() ? nullptr : card->getExtraMenu()->getChildren().front();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->getTag(), mutantId) << "the button carries the animal to splice";
        }
    }
    // Without these two checks the loop would pass even if the catalogue held mutants of just one
    // kind, or none.
    EXPECT_GT(withFormula, 0);
    EXPECT_GT(withoutFormula, 0);
    item->setTag(GalleryJobCard::kAnimalBase + 99999);
    EXPECT_EQ(GalleryJobCard::createPopup(-1, false, nullptr, item), nullptr) << "an animal no catalogue holds";
}

} // namespace
