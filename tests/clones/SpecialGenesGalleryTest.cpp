// The special genes gallery and its cards over the city: the road from the
// gene archive, the tiles of found and missing genes in pages of 4 x 4, a
// card's check that unlocks a gene whose condition holds, and a premium
// gene's purchase, asked first and paid before it is given.

#include "city/BuildingInfoTestSupport.h"

#include "JobRecordSupport.h"

#include "clones/GallerySpecialJobCard.h"
#include "clones/SpecialGeneRules.h"
#include "clones/SpecialJobsGalleryMenu.h"
#include "engine/base/Array.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Image.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "progression/AchievementSystem.h"
#include "ui/DropdownUI.h"
#include "ui/SlidingMenuGrid.h"

#include <set>
#include <string>

namespace {

// Plays through the gallery as a user would: open the popup, turn to a gene's page, tap its tile,
// then use the card that appears over the gallery. Game state is seeded before the step that reads
// it, and time is stepped after each tap so that popups, banners and delayed buttons can settle. A
// price question hangs on the card, while notices and the lack of Zenium are announced on the
// city, so the helpers look in both places. The outcome is read from the shared game state as well
// as from the screen.
constexpr int kGeneArchive = 31;
constexpr int kResidence = 1002;
constexpr int kCensusJob = 152;
constexpr int kTycoon = SpecialGeneRules::kTycoonJob;
constexpr int kBunny = SpecialGeneRules::kEasterJob;

class SpecialGenesGalleryTest : public binfotest::BuildingInfoTest {
protected:
    SpecialJobsGalleryMenu* openGallery()
    {
        open(SpecialJobsGalleryMenu::kPopupId);
        return shown<SpecialJobsGalleryMenu>();
    }
    GallerySpecialJobCard* openCard(SpecialJobsGalleryMenu* gallery, int job)
    {
        engine::MenuItem* tile = gallery->tileAt(job);
        // An ordinary job has no tile, so null here means there is nothing to open.
        if (!tile) {
            return nullptr;
        }
        const std::vector<int> jobs = SpecialGeneRules::specialJobs();
        const auto index = std::find(jobs.begin(), jobs.end(), job) - jobs.begin();
        // The tile must be on the page in view before it is pressed. Pages count from 0 and hold
        // 16 tiles: the first gene of the second page has index 16, and 16 / 16 = 1.
        gallery->getGrid()->gotoPage(static_cast<int>(index) / 16, false);
        step(0.1);
        press(tile);
        step(0.1);
        return cardOn(gallery);
    }
    // Gives the first card among the gallery's children, or null when none is open. A card left
    // open would be found in place of a newer one.
    static GallerySpecialJobCard* cardOn(SpecialJobsGalleryMenu* gallery)
    {
        for (engine::Node* child : gallery->getChildren()) {
            if (auto* card = dynamic_cast<GallerySpecialJobCard*>(child)) {
                return card;
            }
        }
        return nullptr;
    }
    // The pictures drawn inside a tile, its box's own images aside.
    static std::set<std::string> picturesIn(const engine::MenuItemSprite* tile)
    {
        std::set<std::string> names;
        for (engine::Node* child : tile->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            // The box's own normal and selected images are children of the tile too and would
            // otherwise turn up among the pictures of the gene.
            if (sprite && child != tile->getNormalImage() && child != tile->getSelectedImage()) {
                names.insert(sprite->getPictureName());
            }
        }
        return names;
    }
    // The city's residents made up to `total` by those of one more home.
    void setPopulation(int total)
    {
        Terrain* home = builtAt(30, 30, kResidence);
        if (!home->getHumanSlot()) {
            home->setHumanSlot(engine::Dictionary::create());
        }
        // Emptied before the count is taken, so the total below holds only the people living
        // elsewhere. With 12 of them and a wanted total of 160, this home gets 148. It also lets a
        // later call lower the figure, as from 162 to 161.
        home->getHumanSlot()->removeAllObjects();
        const int residents = total - SharedData::getInstance()->getTotalPopulation();
        for (int slot = 0; slot < residents; ++slot) {
            home->getHumanSlot()->setObject(Human::create(), slot);
        }
    }
    DropdownUI* cityBanner(int tag) const { return engine::dynamicCast<DropdownUI>(city->getChildByTag(tag)); }
    static DropdownUI* cardBanner(GallerySpecialJobCard* card)
    {
        return engine::dynamicCast<DropdownUI>(card->getChildByTag(GallerySpecialJobCard::kBannerTag));
    }
    // The premium gene's card, its UNLOCK tapped: its price asked. Null
    // when the card or its question did not open.
    GallerySpecialJobCard* askPrice(int job)
    {
        // The balance must cover the price before this is called. Otherwise the tap brings up the
        // notice about missing Zenium, no question appears, and the result is null.
        SpecialJobsGalleryMenu* gallery = openGallery();
        GallerySpecialJobCard* card = gallery ? openCard(gallery, job) : nullptr;
        if (!card || !card->getUnlockMenu()) {
            return nullptr;
        }
        press(card->getUnlockMenu()->getChildren().front());
        step(0.2);
        return cardBanner(card) ? card : nullptr;
    }
    static bool allTouchable(GallerySpecialJobCard* card, bool touchable)
    {
        // A card builds only the buttons its gene needs, so missing menus are passed over. A card
        // with none of them would count as matching either way.
        for (engine::Menu* menu : {card->getCheckMenu(), card->getUnlockMenu(), card->getCloseBtn()}) {
            if (menu && menu->isTouchEnabled() != touchable) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(SpecialGenesGalleryTest, TheGeneArchiveOpensTheSpecialGenesInPagesOfSixteen)
{
    ASSERT_NE(tapOn(builtAt(20, 20, kGeneArchive)), nullptr);
    EXPECT_NE(findText(city->getPopupLayer(), "SPECIAL OPERATIONS"), nullptr);
    const long taps = timesPlayed("tap_03.mp3");
    ASSERT_TRUE(tapText("VIEW"));
    step(0.2);
    SpecialJobsGalleryMenu* gallery = shown<SpecialJobsGalleryMenu>();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(timesPlayed("tap_03.mp3"), taps + 1);
    EXPECT_EQ(page(), 19);
    EXPECT_NE(findText(gallery, "SPECIAL GENES"), nullptr);

    // The 24 genes take two pages, 16 on the first and 8 on the second, hence the "1/2" below.
    EXPECT_EQ(gallery->getGrid()->getItems()->count(), SpecialGeneRules::specialJobs().size());
    EXPECT_EQ(gallery->getPageLabel()->getString(), "1/2");
    EXPECT_TRUE(gallery->getNextArrowMenu()->isVisible()) << "a second page to go to";
    EXPECT_FALSE(gallery->getPreviousArrowMenu()->isVisible());
    press(gallery->getNextArrowMenu()->getChildren().front());
    // The page slides in, so the label and arrows are read after it has had time to arrive.
    step(1);
    EXPECT_EQ(gallery->getPageLabel()->getString(), "2/2");
    EXPECT_FALSE(gallery->getNextArrowMenu()->isVisible());

    press(gallery->getCloseMenu()->getChildren().front());
    step(0.2);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(page(), 0);
}

TEST_F(SpecialGenesGalleryTest, OnePageOfGenesShowsNoNextArrow)
{
    // Only the first fifteen special jobs stay special. (A grid of exactly
    // sixteen keeps an empty page after its full one.)
    const std::vector<int> jobs = SpecialGeneRules::specialJobs();
    // A position of 0 is below the limit of 1000, which turns the job into an ordinary one. This
    // has to be done before the gallery opens and builds its tiles.
    for (std::size_t i = 15; i < jobs.size(); ++i) {
        SpecialGeneRules::entryOf(jobs[i])->setObject(engine::String::create("0"), "0");
    }
    SpecialJobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->getGrid()->getItems()->count(), 15u);
    EXPECT_EQ(gallery->getPageLabel()->getString(), "1/1");
    EXPECT_FALSE(gallery->getNextArrowMenu()->isVisible());
}

TEST_F(SpecialGenesGalleryTest, AFoundGeneShowsItsCloneAMissingOneABlinkingLock)
{
    jobtest::discover(kTycoon, -1);
    SpecialJobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    auto* found = dynamic_cast<engine::MenuItemSprite*>(gallery->tileAt(kTycoon));
    ASSERT_NE(found, nullptr);
    const std::string picture = std::to_string(SpecialGeneRules::pictureOf(kTycoon)) + ".png";
    // Comparing whole sets also rules out extra pictures: a found gene must no longer carry the
    // lock or the blinking box.
    EXPECT_EQ(picturesIn(found), (std::set<std::string>{"Male1.png", picture}));
    for (engine::Node* child : found->getChildren()) {
        if (child == found->getNormalImage() || child == found->getSelectedImage()) {
            continue;
        }
        // As large as it may be while it stays inside its box.
        EXPECT_LE(child->getScale(), SpecialJobsGalleryMenu::kPictureScale);
        // The 0.01 allows for rounding in the scaled height.
        EXPECT_LE(child->getContentSize().height * child->getScale(),
                  found->getContentSize().height - SpecialJobsGalleryMenu::kBoxMargin + 0.01f);
    }

    auto* missing = dynamic_cast<engine::MenuItemSprite*>(gallery->tileAt(kCensusJob));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(picturesIn(missing), (std::set<std::string>{"CharacterSpliceboxBlink.png", "BuildingJobCloneLocked.png"}));
    engine::Node* blink = nullptr;
    for (engine::Node* child : missing->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && sprite->getPictureName() == "CharacterSpliceboxBlink.png") {
            blink = sprite;
        }
    }
    ASSERT_NE(blink, nullptr);
    EXPECT_TRUE(blink->isVisible());
    // The blink changes once a second. Looking 1.1 s and then 2.1 s after the start keeps clear of
    // the moments when it switches.
    step(1.1);
    EXPECT_FALSE(blink->isVisible()) << "hidden its second second";
    step(1.0);
    EXPECT_TRUE(blink->isVisible());
    EXPECT_EQ(gallery->tileAt(1), nullptr) << "an ordinary job has no tile";
}

TEST_F(SpecialGenesGalleryTest, TheCheckUnlocksTheCensusGeneOnlyAtItsFigure)
{
    // 160 is one below the figure of 161 and, being above 152, also shows that passing the lower
    // figure is not enough.
    setPopulation(160);
    ASSERT_EQ(SharedData::getInstance()->getTotalPopulation(), 160);
    SpecialJobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    GallerySpecialJobCard* card = openCard(gallery, kCensusJob);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(findText(card, "LOCKED"), nullptr);
    EXPECT_NE(findText(card, Utilities::toUpperCopy(jobtest::entryText(kCensusJob, "Job Type"))), nullptr);
    EXPECT_EQ(card->getUnlockMenu(), nullptr) << "an earned gene is not sold";
    ASSERT_NE(card->getCheckMenu(), nullptr);
    const long taps = timesPlayed("tap_03.mp3");
    press(card->getCheckMenu()->getChildren().front());
    step(0.2);
    EXPECT_EQ(timesPlayed("tap_03.mp3"), taps + 1);
    EXPECT_FALSE(jobtest::discovered(kCensusJob));
    // A failed check leaves the card open, so the same button can be tapped again further down.
    EXPECT_EQ(cardOn(gallery), card);

    // One too many is refused as well. The residents change while the card is open, so the card
    // has to count them at the tap and not when it is built.
    setPopulation(162);
    press(card->getCheckMenu()->getChildren().front());
    step(0.2);
    EXPECT_FALSE(jobtest::discovered(kCensusJob));

    setPopulation(161);
    ASSERT_EQ(SharedData::getInstance()->getTotalPopulation(), 161);
    press(card->getCheckMenu()->getChildren().front());
    step(0.2);
    EXPECT_TRUE(jobtest::discovered(kCensusJob));
    EXPECT_NE(cityBanner(CityScreen::kNoticeTag), nullptr) << "SPECIAL JOB UNLOCKED";
    // Success closes the gallery altogether, and the card pointer must not be used from here on.
    EXPECT_EQ(shown<SpecialJobsGalleryMenu>(), nullptr) << "the gene's card replaces the gallery";
}

TEST_F(SpecialGenesGalleryTest, APremiumGeneOverTheBalanceShowsNotEnoughZeniumAndSpendsNothing)
{
    // One short of the price, 249 for a price of 250.
    SharedData::getInstance()->setBux(SpecialGeneRules::priceOf(kTycoon) - 1);
    SpecialJobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    GallerySpecialJobCard* card = openCard(gallery, kTycoon);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->getUnlockMenu(), nullptr);
    EXPECT_NE(findText(card, "UNLOCK"), nullptr);
    press(card->getUnlockMenu()->getChildren().front());
    step(0.2);
    EXPECT_NE(cityBanner(CityScreen::kNotEnoughZenium), nullptr);
    // The balance is looked at before the price is asked, so a gene that cannot be paid for never
    // gets as far as its question.
    EXPECT_EQ(cardBanner(card), nullptr) << "nothing asked";
    EXPECT_EQ(SharedData::getInstance()->getBux(), SpecialGeneRules::priceOf(kTycoon) - 1);
    EXPECT_FALSE(jobtest::discovered(kTycoon));
}

TEST_F(SpecialGenesGalleryTest, DecliningThePriceGivesTheButtonsBackHalfASecondLater)
{
    SharedData::getInstance()->setBux(1000);
    GallerySpecialJobCard* card = askPrice(kTycoon);
    ASSERT_NE(card, nullptr);
    DropdownUI* question = cardBanner(card);
    EXPECT_NE(findText(question, "SPEND 250u TO UNLOCK"), nullptr) << "u: the Zenium sign";
    // All the card's buttons are off while the question is up, so the gene cannot be asked for
    // twice nor the card closed beneath it.
    EXPECT_TRUE(allTouchable(card, false));

    question->clickedNoButton();
    // The two looks, 0.4 s and 0.6 s after the answer, lie on either side of the half second.
    step(0.4);
    EXPECT_TRUE(allTouchable(card, false)) << "not yet";
    step(0.2);
    EXPECT_TRUE(allTouchable(card, true));
    EXPECT_EQ(SharedData::getInstance()->getBux(), 1000);
    EXPECT_FALSE(jobtest::discovered(kTycoon));
}

TEST_F(SpecialGenesGalleryTest, BuyingTheTycoonPaysUnlocksItAndCompletesTheBigSpender)
{
    SharedData* game = SharedData::getInstance();
    game->setBux(1000);
    GallerySpecialJobCard* card = askPrice(kTycoon);
    ASSERT_NE(card, nullptr);
    // The price is paid, the gene recorded and the achievement given in answer to this one click:
    // 1000 - 250 = 750.
    cardBanner(card)->clickedYesButton();
    step(0.2);
    EXPECT_EQ(game->getBux(), 750);
    EXPECT_TRUE(jobtest::discovered(kTycoon));
    EXPECT_TRUE(game->getAchievementSys()->isAchievementUnlock(SpecialGeneRules::kTycoonAchievement));
    EXPECT_EQ(shown<SpecialJobsGalleryMenu>(), nullptr);
}

TEST_F(SpecialGenesGalleryTest, TheBalanceFallingWhileAskedGivesNothing)
{
    SharedData* game = SharedData::getInstance();
    game->setBux(1000);
    GallerySpecialJobCard* card = askPrice(kTycoon);
    ASSERT_NE(card, nullptr);
    // Lowered after the question came up, so the check made at the tap on UNLOCK no longer holds.
    // The balance has to be looked at again when the answer is yes.
    game->setBux(10);
    cardBanner(card)->clickedYesButton();
    // Longer than the half second after which the buttons come back, as the last check needs them
    // on.
    step(0.6);
    EXPECT_EQ(game->getBux(), 10);
    EXPECT_FALSE(jobtest::discovered(kTycoon));
    EXPECT_NE(cityBanner(CityScreen::kNotEnoughZenium), nullptr);
    // The failed purchase leaves both the gallery and the very same card in place, ready for
    // another try.
    EXPECT_EQ(cardOn(shown<SpecialJobsGalleryMenu>()), card);
    EXPECT_TRUE(allTouchable(card, true));
}

TEST_F(SpecialGenesGalleryTest, BuyingTheBunnyStartsEasterAndClosesTheCard)
{
    SharedData* game = SharedData::getInstance();
    game->setBux(100);
    // Started before the purchase, so that the message sent by it is among those collected.
    popuptest::GeneralAlerts* alerts = popuptest::GeneralAlerts::start();
    GallerySpecialJobCard* card = askPrice(kBunny);
    ASSERT_NE(card, nullptr);
    SpecialJobsGalleryMenu* gallery = shown<SpecialJobsGalleryMenu>();
    cardBanner(card)->clickedYesButton();
    step(0.2);
    // The bunny costs 80, which leaves 100 - 80 = 20.
    EXPECT_EQ(game->getBux(), 20);
    EXPECT_TRUE(game->getHaveEasterEvent());
    // The payment only starts the egg hunt. The gene stays missing, and so the gallery stays open
    // where an unlocked gene would have replaced it.
    EXPECT_FALSE(jobtest::discovered(kBunny));
    EXPECT_EQ(cardOn(gallery), nullptr);
    EXPECT_EQ(shown<SpecialJobsGalleryMenu>(), gallery);
    EXPECT_EQ(std::count(alerts->messages.begin(), alerts->messages.end(), "COLLECT THE EGGS. UNLOCK THE BUNNY!"), 1);
    alerts->stop();

    // With the event running the bunny is no longer sold.
    step(0.2);
    GallerySpecialJobCard* again = openCard(gallery, kBunny);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getUnlockMenu(), nullptr);
}

TEST_F(SpecialGenesGalleryTest, AFoundGenesCardShowsItsCloneAndNoButtons)
{
    jobtest::discover(kTycoon, -1);
    SpecialJobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    GallerySpecialJobCard* card = openCard(gallery, kTycoon);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(findText(card, "UNLOCKED"), nullptr);
    EXPECT_NE(findText(card, Utilities::toUpperCopy(jobtest::entryText(kTycoon, "Quote on Discovery"))), nullptr);
    EXPECT_EQ(card->getCheckMenu(), nullptr);
    EXPECT_EQ(card->getUnlockMenu(), nullptr);
    // The grid beneath is switched off while a card is open, so a tap on the card cannot reach a
    // tile behind it.
    EXPECT_FALSE(gallery->getGrid()->isTouchEnabled());

    // The back key closes the card alone; the gallery stays and its grid takes touches again.
    backKey();
    step(0.2);
    EXPECT_EQ(cardOn(gallery), nullptr);
    EXPECT_TRUE(gallery->getGrid()->isTouchEnabled());
}

TEST_F(SpecialGenesGalleryTest, EveryGenesNameFitsItsCard)
{
    SpecialJobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    for (int job : SpecialGeneRules::specialJobs()) {
        SCOPED_TRACE(job);
        GallerySpecialJobCard* card = openCard(gallery, job);
        ASSERT_NE(card, nullptr);
        for (const char* key : {"Job Type", "Quote on Discovery"}) {
            // Finds the label by its whole text in capitals, so a text that was shortened or split
            // over several labels would fail here before its width is measured.
            engine::LabelTTF* label = findText(card, Utilities::toUpperCopy(jobtest::entryText(job, key)));
            ASSERT_NE(label, nullptr) << key;
            EXPECT_LE(label->getContentSize().width, 240) << label->getString();
        }
        // Each card must be gone before the next one opens, since cardOn() returns the first it
        // finds and would measure the old gene again.
        card->closeSelf();
        step(0.1);
    }
}

// Runs the helpers above with offscreen rendering, for what the node tree cannot tell: the colours
// that really end up on screen.
class SpecialGenesScreenshotTest : public shottest::OffscreenCityTest<SpecialGenesGalleryTest> {
protected:
    engine::Image* shootAs(const char* name) { return shottest::kept(shoot(), name); }
};

TEST_F(SpecialGenesScreenshotTest, AFoundGenesBoxTakesItsTintAndItsCardShowsItsClone)
{
    jobtest::discover(kTycoon, -1);
    step(1.1);
    SpecialJobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // Both tiles compared below are read from one picture, so the grid is put on its first page
    // before the shot.
    gallery->getGrid()->gotoPage(0, false);
    step(0.5);
    engine::Image* tiles = shootAs("special-genes.png");
    ASSERT_NE(tiles, nullptr);
    // The box, off the clone, shows the tint it was given, where a locked
    // box keeps its own colour.
    auto* found = dynamic_cast<engine::MenuItemSprite*>(gallery->tileAt(kTycoon));
    ASSERT_NE(found, nullptr);
    const engine::Color3B tint = found->getNormalImage()->getColor();
    // A tint close to white would leave the box looking untinted, and the comparison with a locked
    // box would then prove nothing.
    ASSERT_FALSE(near({tint.r, tint.g, tint.b, 255}, {255, 255, 255, 255}, 30)) << "the seeded tint is a colour";
    auto boxAt = [&](engine::Node* tile) {
        // The point lies 6 in from the tile's left edge, where the box shows beside the clone. It
        // is turned into world coordinates to find the same spot in the shot.
        const engine::Point corner = tile->convertToWorldSpace(engine::Point(6, 35));
        return at(tiles, static_cast<int>(corner.x), static_cast<int>(corner.y));
    };
    EXPECT_FALSE(near(boxAt(found), boxAt(gallery->tileAt(kCensusJob)), 10));

    GallerySpecialJobCard* card = openCard(gallery, kTycoon);
    ASSERT_NE(card, nullptr);
    step(0.5);
    engine::Image* shot = shootAs("special-gene-card.png");
    ASSERT_NE(shot, nullptr);
    // The clone fills the middle of the card: its pixels are not the card's.
    const engine::Point c = card->getCenter();
    const engine::Color4B middle = at(shot, static_cast<int>(c.x), static_cast<int>(c.y + 10));
    // Taken at the same height as the middle, 110 to its left, where the card shows beside the
    // clone. Equal colours would mean that no clone was drawn.
    const engine::Color4B edge = at(shot, static_cast<int>(c.x) - 110, static_cast<int>(c.y + 10));
    EXPECT_FALSE(near(middle, edge, 20));
}

} // namespace
