// The animal gallery opened the player's way (the HUD's gallery toggle,
// then the jobs gallery's animal button), its tiles, its mutant page before
// and after the altar, its banners, the cards of collected animals, and the
// animal lab opened from a silhouette and from a mutant's card, down to the
// splice and its packet.

#include "GalleryTestSupport.h"

#include "city/BuildingTypes.h"
#include "clones/AnimalGalleryMenu.h"
#include "clones/AnimalSpliceInfo.h"
#include "clones/AnimalSpliceRules.h"
#include "clones/PacketPopupBase.h"
#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "progression/HeartRewardSystem.h"
#include "state/ValueBox.h"
#include "ui/PixelatedLabel.h"

#include <string>
#include <vector>

namespace {

// The fixture brings a player's gallery into a known state, walks to it through the city, and
// offers ways to find tiles, cards and lab rows by tag or text. Tests set up the collection before
// opening the gallery, because the tiles are built from it.
class AnimalGalleryTest : public gallerytest::GalleryTest {
protected:
    // Starts from no animals and no Muzenium, with the jobs gallery's first-visit banner already
    // seen so that it cannot block the way to the animal button. The two parents are looked up by
    // name, so the tests do not depend on their numbers.
    void SetUp() override
    {
        GalleryTest::SetUp();
        seenGalleryBefore();
        hearts = game->getHeartReward();
        ASSERT_NE(hearts, nullptr);
        hearts->clearAnimals();
        // Spending the whole balance leaves 0, so later gains give exact amounts.
        game->spendMuzenium(game->getMuzenium());
        hopper = AnimalSpliceRules::idOfName("Moss Hopper");
        hen = AnimalSpliceRules::idOfName("Puffcap Hen");
    }

    // Sets the mark that the first visit would set, so the welcome banner does not open and hold
    // the gallery.
    void seenAnimalsBefore() { misc()->setObject(engine::Integer::create(1), AnimalGalleryMenu::FIRST_OPEN_KEY); }
    // Writes the altar straight into the record of built things, without placing a building in the
    // city; the gallery's splicing offer depends on this record.
    void buildAltar() { game->getBuiltDict()->setObject(ValueBox::valueWithValue({4, 4}), building::ALTAR); }
    // Unlocking gives the first animal, so count - 1 more are added: a count of 3 is one unlock
    // plus 2, and a count of 1 adds 0.
    void own(int animal, int count)
    {
        hearts->unlockAnimal(animal);
        hearts->setAnimalQuantityBy(count - 1, animal);
    }

    // From the city: the jobs gallery, then its animal button.
    AnimalGalleryMenu* openAnimals()
    {
        JobsGalleryMenu* jobs = openGallery();
        // Returns null instead of pressing on, so the caller's assertion reports that the road was
        // broken.
        if (!jobs || !jobs->getAnimalButtonMenu()) {
            return nullptr;
        }
        press(jobs->getAnimalButtonMenu()->getChildren().front());
        step(0.3);
        auto* animals = shown<AnimalGalleryMenu>();
        if (animals) {
            // Fills the pages not yet turned to as well, so a test can look under any tile
            // straight away.
            animals->fillAllPages();
        }
        return animals;
    }
    // The tag tells what a tile does: kAnimalBase plus the id for a collected animal, the bare id
    // for a mutant that can be spliced, and -1 for a silhouette that opens nothing. The casts skip
    // the page break stored among the tiles.
    static engine::MenuItem* tileTagged(const AnimalGalleryMenu* gallery, int tag)
    {
        for (engine::Ref* object : *gallery->getItems()) {
            auto* item = engine::dynamicCast<engine::MenuItem>(object);
            if (item && item->getTag() == tag) {
                return item;
            }
        }
        return nullptr;
    }
    // The tiles after the page break.
    static std::vector<engine::MenuItem*> mutantTiles(const AnimalGalleryMenu* gallery)
    {
        std::vector<engine::MenuItem*> tiles;
        bool past = false;
        for (engine::Ref* object : *gallery->getItems()) {
            // An Integer among the items marks the page break. Tiles before it are normal animals
            // and those after it are mutants.
            if (engine::dynamicCast<engine::Integer>(object)) {
                past = true;
            } else if (auto* item = engine::dynamicCast<engine::MenuItem>(object); item && past) {
                tiles.push_back(item);
            }
        }
        return tiles;
    }
    // Collects the labels directly under a node, in child order, so comparing with a one-element
    // list also shows that no second label is there.
    static std::vector<std::string> textsUnder(const engine::Node* node)
    {
        std::vector<std::string> texts;
        for (engine::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<PixelatedLabel*>(child)) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }
    // Jumps without the sliding animation. The grid is moved directly, so the page number and the
    // arrows have to be brought up to date by hand, as a player's page turn would do.
    void goToPage(AnimalGalleryMenu* gallery, int pageIndex)
    {
        gallery->getGrid()->gotoPage(pageIndex, false);
        gallery->updatePageNo();
        gallery->updateArrows();
        step(0.2);
    }
    // Worked out from the grid, so the tests still find the mutants when the number of normal
    // animals changes the page count.
    int mutantPage(const AnimalGalleryMenu* gallery) const
    {
        return gallery->getGrid()->getPageCount() - gallery->getGrid()->getMarkerCount();
    }
    // An open card is a child of the gallery itself. Null means that none is open, which the tests
    // also use to check that a card has gone.
    static GalleryJobCard* cardOver(const AnimalGalleryMenu* gallery)
    {
        for (engine::Node* child : gallery->getChildren()) {
            if (auto* open = dynamic_cast<GalleryJobCard*>(child)) {
                return open;
            }
        }
        return nullptr;
    }
    // The lab is hung on the gallery under a fixed tag; null means that it is closed.
    AnimalSpliceInfo* lab(const AnimalGalleryMenu* gallery) const
    {
        return dynamic_cast<AnimalSpliceInfo*>(gallery->getChildByTag(CityScreen::kSpliceScreenTag));
    }
    // Drags a side's list up by its whole height, as a player reaches its
    // lower rows.
    void dragUp(int side)
    {
        // Side 0 is the left list and side 1 the right one, so x picks the list and y runs from 80
        // to 280, a drag of 200.
        const float x = side == 0 ? 100.0f : 220.0f;
        drag(x, 80, x, 280);
        // Leaves the list time to come to rest before its rows are tapped.
        step(0.5);
    }
    // Taps a row of the lab by its text; after a drag the first tap only
    // ends the drag, as the player finds.
    bool tapRow(AnimalSpliceInfo* open, int side, bool animals, const std::string& text)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Read before the press, because the press itself ends the drag and may clear the
            // flag.
            const bool dragged = open->getDisableScrollTouch();
            // A row that is not on screen fails at once; a second try would not bring it into
            // view.
            if (!pressRow(open, side, animals, text)) {
                return false;
            }
            // With no drag pending the press has picked the row. Otherwise it was used up, and the
            // loop presses once more.
            if (!dragged) {
                return true;
            }
        }
        return true;
    }
    // Presses the first row with this text that is on screen. Rows scrolled out of view are passed
    // over, since a player could not reach them. The animals flag chooses between the list of
    // animals and the list of their groups.
    bool pressRow(AnimalSpliceInfo* open, int side, bool animals, const std::string& text)
    {
        for (engine::MenuItemSprite* row : open->rowsOf(side, animals)) {
            auto* label = dynamic_cast<engine::LabelTTF*>(row->getChildByTag(SpliceInfo::kRowLabelTag));
            if (label && label->getString() == text && shownOnScreen(row)) {
                press(row);
                step(0.1);
                return true;
            }
        }
        return false;
    }

    // Belongs to the game; set again in SetUp for each test.
    HeartRewardSystem* hearts = nullptr;
    int hopper = 0;
    int hen = 0;
};

TEST_F(AnimalGalleryTest, TheJobsGalleryOpensItItsWelcomeComesOnceAndItsButtonGoesBack)
{
    AnimalGalleryMenu* gallery = openAnimals();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(page(), 18);
    EXPECT_NE(gallery->getChildByTag(GalleryMenu::kBannerTag), nullptr) << "the first visit's banner";
    // The mark is written on opening, before the banner is answered.
    EXPECT_NE(misc()->objectForKey(AnimalGalleryMenu::FIRST_OPEN_KEY), nullptr);
    EXPECT_FALSE(gallery->getHumanButtonMenu()->isTouchEnabled()) << "the banner holds the gallery";
    // Calls the banner's OK action directly and then takes the banner off by hand, which frees the
    // gallery's buttons for the next press.
    gallery->tappedOk();
    gallery->removeChildByTag(GalleryMenu::kBannerTag);
    step(0.2);

    press(gallery->getHumanButtonMenu()->getChildren().front());
    step(0.3);
    JobsGalleryMenu* jobs = shown<JobsGalleryMenu>();
    ASSERT_NE(jobs, nullptr) << "the jobs gallery again";

    // A second visit by the same road: with the mark stored, the gallery must open free of a
    // banner and take touches at once.
    press(jobs->getAnimalButtonMenu()->getChildren().front());
    step(0.3);
    gallery = shown<AnimalGalleryMenu>();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->getChildByTag(GalleryMenu::kBannerTag), nullptr) << "once per saved game";
    EXPECT_TRUE(gallery->getHumanButtonMenu()->isTouchEnabled());
    press(gallery->getCloseMenu()->getChildren().front());
    step(0.3);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(page(), 0);
}

TEST_F(AnimalGalleryTest, TilesShowTheCollectionAndANegativeCountShowsAndBecomesZero)
{
    seenAnimalsBefore();
    own(hopper, 3);
    own(hen, 1);
    // Overwrites the count of 1 with -2, as a damaged save could hold it.
    hearts->getAnimalUnlockDict()->setObject(engine::Integer::create(-2), hen);
    own(101, 2);
    AnimalGalleryMenu* gallery = openAnimals();
    ASSERT_NE(gallery, nullptr);

    // The tag proves that the tile counts as collected; a silhouette has another one.
    engine::MenuItem* hopperTile = tileTagged(gallery, GalleryJobCard::kAnimalBase + hopper);
    ASSERT_NE(hopperTile, nullptr);
    EXPECT_EQ(textsUnder(hopperTile), std::vector<std::string>{"x3"});
    EXPECT_TRUE(picturesUnder(hopperTile).count(std::to_string(hopper) + "A.png"));
    engine::MenuItem* henTile = tileTagged(gallery, GalleryJobCard::kAnimalBase + hen);
    ASSERT_NE(henTile, nullptr);
    EXPECT_EQ(textsUnder(henTile), std::vector<std::string>{"x0"});
    EXPECT_EQ(AnimalSpliceRules::ownedCount(hen), 0);
    // Looks at the stored number itself, since the reading function could hide a negative value
    // without mending it.
    auto* stored = engine::dynamicCast<engine::Integer>(hearts->getAnimalUnlockDict()->objectForKey(hen));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getValue(), 0) << "stored as 0";
    // An animal not collected: a silhouette that opens nothing.
    const std::vector<engine::MenuItem*> normal = [&] {
        std::vector<engine::MenuItem*> tiles;
        for (engine::Ref* object : *gallery->getItems()) {
            if (engine::dynamicCast<engine::Integer>(object)) {
                // Stops at the page break, so the list holds the normal animals alone and can be
                // compared with their table.
                break;
            }
            tiles.push_back(engine::dynamicCast<engine::MenuItem>(object));
        }
        return tiles;
    }();
    EXPECT_EQ(normal.size(), static_cast<std::size_t>(hearts->getAnimalDict()->count()));
    // The third tile is neither of the two animals collected above, so it stands for one not yet
    // found.
    EXPECT_TRUE(picturesUnder(normal[2]).count("AnimalSilhouette.png"));
    EXPECT_EQ(normal[2]->getTag(), -1);

    // A collected mutant's tile carries id + 2000 and opens its card.
    engine::MenuItem* mutant = tileTagged(gallery, GalleryJobCard::kAnimalBase + 101);
    ASSERT_NE(mutant, nullptr);
    // The mutant's tile lies on a later page and has to be turned to before it can be pressed.
    goToPage(gallery, mutantPage(gallery));
    press(mutant);
    step(0.2);
    GalleryJobCard* card = cardOver(gallery);
    ASSERT_NE(card, nullptr);
    // The card's number is the bare id again, without the tile's base.
    EXPECT_EQ(card->getCardNumber(), 101);
    EXPECT_FALSE(gallery->getGrid()->isTouchEnabled());
}

TEST_F(AnimalGalleryTest, BeforeTheAltarNoMutantCanBeSplicedAndNoMuzeniumShows)
{
    seenAnimalsBefore();
    // A balance above zero shows that the counter is hidden because of the missing altar and not
    // because there is nothing to count.
    game->gainMuzenium(7);
    AnimalGalleryMenu* gallery = openAnimals();
    ASSERT_NE(gallery, nullptr);
    const std::vector<engine::MenuItem*> mutants = mutantTiles(gallery);
    ASSERT_FALSE(mutants.empty());
    // The reindeer only: the spliceable mutants have no tile yet.
    int withoutFormula = 0;
    // Counts the mutants without a "Parent 1" entry. They cannot be spliced, so they are the ones
    // that keep a tile before the altar stands.
    for (const auto& element : *hearts->getMutantAnimalDict()) {
        auto* entry = engine::dynamicCast<engine::Dictionary>(element.object);
        withoutFormula += entry && !entry->objectForKey("Parent 1") ? 1 : 0;
    }
    EXPECT_EQ(mutants.size(), static_cast<std::size_t>(withoutFormula));
    for (engine::MenuItem* tile : mutants) {
        EXPECT_EQ(tile->getTag(), -1) << "no spliceable silhouette";
    }
    // Turns to page after page, because what is shown is decided anew on each turn.
    for (int p = 0; p <= gallery->getGrid()->getPageCount(); ++p) {
        goToPage(gallery, p);
        EXPECT_FALSE(gallery->getMuzeniumMenu()->isVisible()) << p;
        EXPECT_FALSE(gallery->getMuzeniumCounter()->isVisible()) << p;
    }
    EXPECT_EQ(gallery->getChildByTag(GalleryMenu::kBannerTag), nullptr) << "no secret-page banner";
    // Without the altar the mark must stay unset, or the banner would be missing once the altar is
    // built.
    EXPECT_EQ(misc()->objectForKey(AnimalGalleryMenu::FIRST_SECRET_PAGE_KEY), nullptr);
}

TEST_F(AnimalGalleryTest, AfterTheAltarTheMutantPageOffersSplicingWithTheMuzenium)
{
    seenAnimalsBefore();
    buildAltar();
    // Four digits, so that the counter's thousands separator is tested too.
    game->gainMuzenium(1234);
    AnimalGalleryMenu* gallery = openAnimals();
    ASSERT_NE(gallery, nullptr);
    const int mutants = mutantPage(gallery);
    // The page just before the mutants still has a next arrow and no Muzenium; one page further
    // the two change places.
    goToPage(gallery, mutants - 1);
    EXPECT_FALSE(gallery->getMuzeniumMenu()->isVisible());
    EXPECT_TRUE(gallery->getNextArrowMenu()->isVisible());

    goToPage(gallery, mutants);
    EXPECT_TRUE(gallery->getMuzeniumMenu()->isVisible());
    auto* counter = dynamic_cast<PixelatedLabel*>(gallery->getMuzeniumCounter());
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->isVisible());
    EXPECT_EQ(counter->getString(), "1,234Mu");
    EXPECT_FALSE(gallery->getNextArrowMenu()->isVisible()) << "the Muzenium stands there";
    ASSERT_NE(gallery->getChildByTag(GalleryMenu::kBannerTag), nullptr) << "the secret page's banner";
    gallery->tappedOk();
    gallery->removeChildByTag(GalleryMenu::kBannerTag);
    step(0.2);
    // Leaving the page and coming back repeats what opened the banner, so its absence now comes
    // from the stored mark.
    goToPage(gallery, mutants - 1);
    goToPage(gallery, mutants);
    EXPECT_EQ(gallery->getChildByTag(GalleryMenu::kBannerTag), nullptr) << "once";

    // The first mutant's silhouette opens the lab for it.
    engine::MenuItem* first = mutantTiles(gallery).front();
    // A mutant not yet owned carries its bare id, which sends the press to the lab and not to a
    // card.
    EXPECT_EQ(first->getTag(), 81);
    press(first);
    step(0.2);
    AnimalSpliceInfo* open = lab(gallery);
    ASSERT_NE(open, nullptr);
    // The lab knows which mutant it was opened for, and its title further down names it.
    EXPECT_EQ(open->getTargetAnimal(), 81);
    EXPECT_EQ(page(), 21);
    EXPECT_FALSE(gallery->getGrid()->isTouchEnabled());
    EXPECT_NE(findText(open, "SPLICE A HOPCAP HYBRID"), nullptr);

    EXPECT_FALSE(gallery->getPageLabel()->isVisible()) << "the frame gives way to the lab";
    EXPECT_FALSE(gallery->getMuzeniumMenu()->isVisible());

    // The back key closes the lab first, and the gallery is as it was.
    backKey();
    step(0.2);
    EXPECT_EQ(lab(gallery), nullptr);
    EXPECT_EQ(shown<AnimalGalleryMenu>(), gallery);
    // The game's page goes back to the gallery's own value, as do the touches and the frame that
    // the lab had hidden.
    EXPECT_EQ(page(), 18);
    EXPECT_TRUE(gallery->getGrid()->isTouchEnabled());
    EXPECT_TRUE(gallery->getPageLabel()->isVisible());
    EXPECT_TRUE(gallery->getMuzeniumMenu()->isVisible());
}

TEST_F(AnimalGalleryTest, TheLabSplicesTheParentsIntoTheMutantAndItsPacketOpens)
{
    seenAnimalsBefore();
    buildAltar();
    // The altar would bring up the secret page's banner on the first turn to it; the mark keeps it
    // away so that the silhouette can be pressed.
    misc()->setObject(engine::Integer::create(1), AnimalGalleryMenu::FIRST_SECRET_PAGE_KEY);
    own(hopper, 1);
    // One Muzenium is one short of the price, and the hen is missing as well, so the splice has
    // two reasons to fail.
    game->gainMuzenium(1);
    AnimalGalleryMenu* gallery = openAnimals();
    ASSERT_NE(gallery, nullptr);
    goToPage(gallery, mutantPage(gallery));
    press(mutantTiles(gallery).front());
    step(0.2);
    AnimalSpliceInfo* open = lab(gallery);
    ASSERT_NE(open, nullptr);

    // A locked normal animal is listed and can be picked; a locked mutant is not listed.
    dragUp(0);
    // A group has to be picked before its animals can be. The left side gives the first parent and
    // the right side the second.
    ASSERT_TRUE(tapRow(open, 0, false, "WETLAND"));
    ASSERT_TRUE(tapRow(open, 0, true, "MOSS HOPPER"));
    ASSERT_TRUE(tapRow(open, 1, false, "FARM"));
    ASSERT_TRUE(tapRow(open, 1, true, "PUFFCAP HEN"));
    // The pair matches the formula of mutant 81 even though the hen is not owned: a match and
    // being able to splice are kept apart.
    EXPECT_EQ(open->getSpliceOK(), 81);
    EXPECT_EQ(open->getSpliceSprite()->getPictureName(), "Splice_AnimalCombo.png");
    EXPECT_FALSE(open->getCanSplice());

    // The button takes presses although the splice is not possible, and answers with the reason.
    press(open->getSpliceButtonItem());
    step(0.1);
    // Both Muzenium and a hen are lacking, and the Muzenium is named, so it is checked first.
    EXPECT_TRUE(said("NOT ENOUGH MUZENIUM"));
    // The balance is now 2, enough for the price, so the next press gets as far as the parents.
    game->gainMuzenium(1);
    press(open->getSpliceButtonItem());
    step(0.1);
    EXPECT_TRUE(said("MORE PUFFCAP HEN NEEDED")) << ::testing::PrintToString(alerts->messages);
    // A refused splice must leave everything as it was, both the Muzenium and the parent that is
    // owned.
    EXPECT_EQ(game->getMuzenium(), 2) << "nothing spent";
    EXPECT_EQ(AnimalSpliceRules::ownedCount(hopper), 1);

    own(hen, 1);
    // Picking again works the check out again.
    ASSERT_TRUE(tapRow(open, 1, true, "PUFFCAP HEN"));
    EXPECT_TRUE(open->getCanSplice());
    press(open->getSpliceButtonItem());
    step(0.3);
    // The splice costs 2 Muzenium and one of each parent, and adds one mutant, so all three stocks
    // end at 0.
    EXPECT_EQ(game->getMuzenium(), 0);
    EXPECT_EQ(AnimalSpliceRules::ownedCount(hopper), 0);
    EXPECT_EQ(AnimalSpliceRules::ownedCount(hen), 0);
    EXPECT_EQ(AnimalSpliceRules::ownedCount(81), 1);
    // The new animal is noted for the packet that opens next.
    EXPECT_EQ(hearts->getHaveNewAnimal(), 81);
    auto* packet = shown<PacketPopupBase>();
    ASSERT_NE(packet, nullptr) << "the gallery gave way to the animal's packet";
    // The packet leads on to the animal's card, so the player sees what was made.
    EXPECT_EQ(packet->getNextPopup(), PopupId::AnimalCard);
}

TEST_F(AnimalGalleryTest, AMutantCardsSpliceButtonOpensTheLabInItsPlace)
{
    seenAnimalsBefore();
    buildAltar();
    misc()->setObject(engine::Integer::create(1), AnimalGalleryMenu::FIRST_SECRET_PAGE_KEY);
    // Owning the mutant turns its tile from a silhouette into a collected one, so the press below
    // opens the card instead of the lab.
    own(81, 1);
    AnimalGalleryMenu* gallery = openAnimals();
    ASSERT_NE(gallery, nullptr);
    goToPage(gallery, mutantPage(gallery));
    press(tileTagged(gallery, GalleryJobCard::kAnimalBase + 81));
    step(0.2);
    GalleryJobCard* card = cardOver(gallery);
    ASSERT_NE(card, nullptr);
    // The card's extra menu holds the splice button; asserted because its first child is pressed
    // next.
    ASSERT_NE(card->getExtraMenu(), nullptr);
    press(card->getExtraMenu()->getChildren().front());
    step(0.2);
    AnimalSpliceInfo* open = lab(gallery);
    ASSERT_NE(open, nullptr);
    // The card hands its own mutant on, so the lab opens for the same target as from the
    // silhouette.
    EXPECT_EQ(open->getTargetAnimal(), 81);
    EXPECT_EQ(page(), 21);
    EXPECT_EQ(cardOver(gallery), nullptr) << "the card gave way";
}

} // namespace
