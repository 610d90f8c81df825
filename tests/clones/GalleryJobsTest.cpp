// The jobs gallery: its cards and pages, the secret pages, the shown
// clone, card cycling and the first-visit banners.

#include "GalleryTestSupport.h"

#include "city/Terrain.h"
#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "ui/PixelatedLabel.h"
#include "ui/PopupSwitchTable.h"

#include <string>

namespace {

using gallerytest::GalleryTest;

// The expected layout of the secret cards when none is found: "L" is a locked card and ":"
// separates the two secret pages, the second holding just two cards. The closing space matters, as
// layouts are compared as whole strings.
constexpr const char* kSecretCards = "L L L L L L L L L L L L L L L L L L L L : L L ";

// Gives the layout text for a run of locked cards, each followed by a space: 3 becomes "L L L ". A
// count of 0 gives an empty text.
std::string lockedCards(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "L ";
    }
    return text;
}

std::string pageLabel(const JobsGalleryMenu* gallery) { return gallery->getPageLabel()->getString(); }

// One table size with the paging it must produce. A page holds 20 cards, and the two secret pages
// follow the regular ones.
struct PageCase {
    const char* name;
    int regularCards;
    // The number after the slash counts regular pages only, so 20 cards give "1/1" although three
    // pages exist.
    std::string firstPageLabel;
    // Counted from 0. With 21 cards there are two regular and two secret pages, so the last index
    // is 3.
    int lastPageIndex;
};

class GalleryPagesTest : public GalleryTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(GalleryPagesTest, TheMarkerAddsNoEmptyPageAndSecretPagesAreNotCounted)
{
    const PageCase& c = GetParam();
    cutTable(c.regularCards);
    seenGalleryBefore();
    JobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // The bar stands for the marker between regular and secret cards. It is expected once, whether
    // or not the regular cards fill their last page.
    EXPECT_EQ(layoutOf(gallery), lockedCards(c.regularCards) + "| " + kSecretCards);
    // The grid's page count is really the index of its last page, one less than the number of
    // pages. Other tests here rely on that too.
    EXPECT_EQ(gallery->getGrid()->getPageCount(), c.lastPageIndex);
    EXPECT_EQ(pageLabel(gallery), c.firstPageLabel);
    // With 20 cards or fewer the next page is already a secret one, so the arrow must stay hidden
    // on the first page.
    EXPECT_EQ(gallery->getNextArrowMenu()->isVisible(), c.regularCards > 20) << "no arrow into the secret pages";

    // The last page (the second secret page) still numbers past the regular ones.
    gallery->getGrid()->gotoPage(c.lastPageIndex, false);
    gallery->updatePageNo();
    // There are last index + 1 pages and two of them are secret, which leaves last index - 1
    // regular ones. For 21 cards that is 2, and the label reads "4/2".
    const int regular = c.lastPageIndex - 1;
    EXPECT_EQ(pageLabel(gallery), std::to_string(c.lastPageIndex + 1) + "/" + std::to_string(regular));
}

// Twenty cards fill a page exactly, which is where a marker taking a place of its own would start
// an extra page. Twenty-one spill over to a second page, and eighteen leave room on the first.
INSTANTIATE_TEST_SUITE_P(Cards, GalleryPagesTest,
                         ::testing::Values(PageCase{"Twenty", 20, "1/1", 2}, PageCase{"TwentyOne", 21, "1/2", 3},
                                           PageCase{"Eighteen", 18, "1/1", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GalleryTest, FoundJobsGetCardsOnlyWithAMainCloneInTheList)
{
    cutTable(8);
    seenGalleryBefore();
    found(1, 1);
    // The main clone and two duplicates make three clones, hence the "x3" checked below.
    found(3, 2, {1, 1});
    found(228, 1); // a secret job
    discover(4, -1);                                         // found, no main clone
    discover(5, static_cast<int>(game->getAllHuman()->count())); // a stale index past the list
    auto* unplaced = entryCopy(6);
    unplaced->setObject(engine::String::create("1001"), "0"); // a position the gallery never lists
    auto* replaced = engine::Dictionary::create();
    replaced->setObject(unplaced, "6");
    // The table is cut again so that job 6 comes in with its changed position.
    cutTable(8, replaced);
    JobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // Of the eight regular jobs only five have a place. Jobs 1 and 3 have cards, and 2, 7 and 8
    // are locked. Jobs 4 and 5 are found but have no usable main clone, so they show neither a
    // card nor a lock, and job 6 has no listed position.
    EXPECT_EQ(layoutOf(gallery), "1 L 3 L L | L 228 L L L L L L L L L L L L L L L L L L : L L ");

    engine::MenuItem* third = itemFor(gallery, 3);
    // The count label is expected to be the card's last child, so anything added after it would
    // break this lookup.
    auto* count = dynamic_cast<PixelatedLabel*>(third->getChildren().back());
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "x3");
    // Secret cards carry no count.
    for (engine::Node* child : itemFor(gallery, 228)->getChildren()) {
        EXPECT_EQ(dynamic_cast<PixelatedLabel*>(child), nullptr);
    }
    EXPECT_FALSE(JobsGalleryMenu::mainCloneOf(JobsGalleryMenu::recordOf(5)));
    EXPECT_EQ(GalleryJobCard::createPopup(-1, false, nullptr, itemFor(gallery, 1)) != nullptr, true);
    // Job 5 has no item in the gallery to press, so a bare node carrying its number as tag takes
    // that part.
    auto* stale = engine::Node::create();
    stale->setTag(5);
    EXPECT_EQ(GalleryJobCard::createPopup(-1, false, nullptr, stale), nullptr) << "no card for a stale index";
}

// One set of clones for job 3 and the clone its card must show.
struct ShownCase {
    const char* name;
    int mainLevel;
    // In the order the duplicates are added, which decides between equal levels.
    std::vector<int> duplicateLevels;
    bool mainMale;
    int expectedLevel;
    // The sex identifies the chosen clone when levels are equal, as the duplicates alternate,
    // starting with the opposite of the main clone.
    bool expectedMale;
};

class GalleryShownCloneTest : public GalleryTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(GalleryShownCloneTest, TheFirstCloneOfTheHighestLevel)
{
    const ShownCase& c = GetParam();
    cutTable(4);
    seenGalleryBefore();
    Human* main = member(3, c.mainLevel, c.mainMale);
    JobFound* record = discover(3, indexOf(main));
    // For a male main clone and levels 2, 3, 3 the duplicates become female, male, female. The
    // first level 3 clone is therefore male, and a female picture would mean that the later one
    // had won.
    bool male = !c.mainMale;
    for (int level : c.duplicateLevels) {
        record->getDuplicatedJobArray()->addObject(member(3, level, male));
        male = !male;
    }
    JobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    engine::MenuItem* card = itemFor(gallery, 3);
    ASSERT_NE(card, nullptr);
    const std::set<std::string> pictures = picturesUnder(card);
    const char* sex = c.expectedMale ? "M" : "F";
    EXPECT_TRUE(pictures.count("3" + std::string(sex) + "_L.png")) << c.name;
    EXPECT_TRUE(pictures.count(SharedData::returnCloneLevelSpritePrefix(c.expectedLevel) + "3" + sex + ".png"));
    // Red, green and blue sit in the lowest three bytes, in that order, and are unpacked one by
    // one to compare with the card's tint.
    const int packed = SharedData::returnCloneLevelColor(c.expectedLevel, 0);
    const engine::Color3B tint = static_cast<engine::MenuItemSprite*>(card)->getNormalImage()->getColor();
    EXPECT_EQ(tint.r, packed & 0xFF);
    EXPECT_EQ(tint.g, (packed >> 8) & 0xFF);
    EXPECT_EQ(tint.b, (packed >> 16) & 0xFF);
}

// The last row has a female main clone and a male duplicate, both level 2. Expecting a female
// picture proves that a duplicate must be strictly higher to replace the main clone.
INSTANTIATE_TEST_SUITE_P(
    Levels, GalleryShownCloneTest,
    ::testing::Values(ShownCase{"MainAlone", 2, {}, true, 2, true},
                      ShownCase{"AHigherDuplicate", 1, {3}, true, 3, false},
                      ShownCase{"TheFirstOfTwoEqualDuplicates", 1, {2, 3, 3}, true, 3, true},
                      ShownCase{"ATieKeepsTheMainClone", 2, {2, 1}, false, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GalleryTest, CardCyclingSkipsLockedCardsAndMarkersAndWraps)
{
    cutTable(8);
    seenGalleryBefore();
    // Jobs 1, 4 and 7 are found, with locked cards between them and after them.
    found(1, 1);
    found(4, 1);
    found(7, 1);
    JobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    press(itemFor(gallery, 4));
    step(0.1);
    ASSERT_NE(openCard(gallery), nullptr);
    EXPECT_EQ(openCard(gallery)->getCardNumber(), 4);
    EXPECT_TRUE(gallery->getNextCardMenu()->isVisible());
    EXPECT_TRUE(gallery->getPreviousCardMenu()->isVisible());
    EXPECT_FALSE(gallery->getGrid()->isTouchEnabled()) << "the grid waits under the card";

    std::vector<int> forward;
    for (int i = 0; i < 4; ++i) {
        press(gallery->getNextCardMenu()->getChildren().front());
        step(0.1);
        forward.push_back(openCard(gallery)->getCardNumber());
    }
    // From card 4 the steps go to 7, then past the locked cards and the markers round to 1, and on
    // to 4 and 7. The fourth step shows that the round repeats.
    EXPECT_EQ(forward, (std::vector<int>{7, 1, 4, 7}));
    std::vector<int> backward;
    for (int i = 0; i < 4; ++i) {
        gallery->goPreviousCard();
        backward.push_back(openCard(gallery)->getCardNumber());
    }
    // Starts from card 7, where the forward steps ended. The new card is read straight after the
    // call, with no step between.
    EXPECT_EQ(backward, (std::vector<int>{4, 1, 7, 4}));
    int cards = 0;
    // After eight changes of card exactly one may be left under the gallery; openCard alone would
    // not reveal leftovers.
    for (engine::Node* child : gallery->getChildren()) {
        cards += dynamic_cast<GalleryJobCard*>(child) ? 1 : 0;
    }
    EXPECT_EQ(cards, 1) << "each step replaces the card";

    openCard(gallery)->closeSelf();
    step(0.1);
    EXPECT_EQ(openCard(gallery), nullptr);
    EXPECT_FALSE(gallery->getNextCardMenu()->isVisible());
    EXPECT_TRUE(gallery->getGrid()->isTouchEnabled());
}

TEST_F(GalleryTest, TheFirstOpenBannerShowsOnceAndItsFlagIsSaved)
{
    // The gallery is deliberately not marked as visited here, which is what brings the banner up.
    cutTable(4);
    JobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    auto* banner = dynamic_cast<DropdownUI*>(gallery->getChildByTag(GalleryMenu::kBannerTag));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getLabel()->getString(),
              "WELCOME TO THE GALLERY! IT KEEPS TRACK OF ALL THE JOBS FOUND SO FAR, AND HOW YOU CREATED THEM. FEEL "
              "FREE TO TELL YOUR FRIENDS!");
    EXPECT_FALSE(gallery->getCloseMenu()->isTouchEnabled());
    step(1);
    press(banner->getButtonMenu()->getChildren().front());
    step(0.2);
    EXPECT_EQ(gallery->getChildByTag(GalleryMenu::kBannerTag), nullptr);
    EXPECT_TRUE(gallery->getCloseMenu()->isTouchEnabled());
    EXPECT_TRUE(gallery->getGrid()->isTouchEnabled());

    // The flag goes with the saved game.
    const std::string path = tempPath("gallery-save");
    ASSERT_TRUE(game->writeSaveFile(path.c_str()));
    // The flag is removed from memory after saving, so when it is back after loading it can only
    // have come from the file.
    misc()->removeObjectForKey(JobsGalleryMenu::FIRST_OPEN_KEY);
    game->load(path.c_str());
    auto* flag = engine::dynamicCast<engine::Integer>(misc()->objectForKey(JobsGalleryMenu::FIRST_OPEN_KEY));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getValue(), 1);

    // showGallery is a toggle: with the gallery still open this call closes it, and openGallery
    // then opens it anew.
    city->showGallery(nullptr);
    step(0.2);
    gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->getChildByTag(GalleryMenu::kBannerTag), nullptr);
}

TEST_F(GalleryTest, TheSecretPageTintsAndExplainsItselfOnTheFirstVisit)
{
    // Twenty-one cards make two regular pages, 0 and 1, so the first secret page has index 2.
    cutTable(21);
    seenGalleryBefore();
    JobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    engine::Node* background = gallery->getBackground();
    ASSERT_NE(dynamic_cast<engine::Sprite*>(background), nullptr);
    EXPECT_EQ(static_cast<engine::Sprite*>(background)->getPictureName(), "Gallery_BG_tile.png");
    gallery->goNextPage();
    step(1);
    EXPECT_EQ(pageLabel(gallery), "2/2");
    EXPECT_FALSE(gallery->getNextArrowMenu()->isVisible());
    EXPECT_EQ(gallery->getChildByTag(GalleryMenu::kBannerTag), nullptr);

    press(gallery->getNextArrowMenu()->getChildren().front()); // hidden: the player swipes instead
    step(1);
    EXPECT_EQ(gallery->getGrid()->getCurrentPage(), 1);
    // A swipe to the left turns the page forward, and it can cross into the secret pages where the
    // arrow cannot.
    swipeGrid(-150);
    step(1);
    EXPECT_EQ(gallery->getGrid()->getCurrentPage(), 2);
    EXPECT_EQ(pageLabel(gallery), "3/2");
    auto* banner = dynamic_cast<DropdownUI*>(gallery->getChildByTag(GalleryMenu::kBannerTag));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getLabel()->getString(),
              "A SECRET PAGE! WITH SECRET JOBS! MAYBE THE SECRET HIDEOUT WILL HELP YOU FIND THEM?");
    // The flag is already set while the banner is still up; it doesn't wait for the banner to be
    // closed.
    EXPECT_NE(misc()->objectForKey(JobsGalleryMenu::FIRST_SECRET_PAGE_KEY), nullptr);
    EXPECT_EQ(background->getColor(), (engine::Color3B{255, 150, 255}));

    // The banner is closed before swiping back, so that the grid can take touches again.
    press(banner->getButtonMenu()->getChildren().front());
    step(0.2);
    swipeGrid(150);
    step(1);
    EXPECT_EQ(gallery->getGrid()->getCurrentPage(), 1);
    // White is the untinted colour, so leaving the secret page must undo the tint.
    EXPECT_EQ(background->getColor(), (engine::Color3B{255, 255, 255}));
    swipeGrid(-150);
    step(1);
    EXPECT_EQ(gallery->getChildByTag(GalleryMenu::kBannerTag), nullptr) << "once per saved game";
}

TEST_F(GalleryTest, CardsPastTheFirstPageAreDrawnWithinFramesOfOpening)
{
    // Sixty cards fill three pages, which puts job 45 on the third, well away from the page shown
    // first.
    cutTable(60);
    seenGalleryBefore();
    found(2, 1);
    found(45, 2, {3});
    found(228, 1);
    // The gallery is opened directly and no time passes before the first check, since that check
    // is about what is drawn at once.
    city->showGallery(nullptr);
    auto* gallery = shown<JobsGalleryMenu>();
    ASSERT_NE(gallery, nullptr);
    // A card counts as drawn when it has the picture of its male clone, whose name is built from
    // the job number: job 45 looks for "45M_L.png".
    const auto drawn = [&](int job) { return picturesUnder(itemFor(gallery, job)).count(std::to_string(job) + "M_L.png") > 0; };
    EXPECT_TRUE(drawn(2)) << "the first page at once";
    step(0.2);
    EXPECT_TRUE(drawn(45));
    EXPECT_TRUE(drawn(228));
    auto* count = dynamic_cast<PixelatedLabel*>(itemFor(gallery, 45)->getChildren().back());
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "x2");
}

TEST_F(GalleryTest, ThePagesNeverTurnPastEitherEnd)
{
    cutTable(4);
    seenGalleryBefore();
    // The secret page's banner is marked as seen, because it would otherwise come up during the
    // swipes and get in their way.
    misc()->setObject(engine::Integer::create(1), JobsGalleryMenu::FIRST_SECRET_PAGE_KEY);
    JobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    SlidingMenuGrid* grid = gallery->getGrid();
    gallery->goPreviousPage();
    step(1);
    EXPECT_EQ(grid->getCurrentPage(), 0);
    // Besides the page number, the grid's position is checked, so a grid left shifted by the
    // refused turn would be noticed.
    EXPECT_EQ(grid->getPosition(), gallery->getCentre() + engine::Point(-98, 148));
    const int last = grid->getPageCount();
    // Four cards make one regular page and two secret ones, so last is 2 and the loop swipes four
    // times, two more than it takes to reach the end.
    for (int i = 0; i <= last + 1; ++i) {
        swipeGrid(-150);
        step(1);
    }
    EXPECT_EQ(grid->getCurrentPage(), last);
    gallery->goNextPage();
    step(1);
    EXPECT_EQ(grid->getCurrentPage(), last);
    EXPECT_EQ(pageLabel(gallery), std::to_string(last + 1) + "/1");
}

TEST_F(GalleryTest, TheHudOpensItAndItsCloseButtonClosesIt)
{
    cutTable(4);
    seenGalleryBefore();
    found(3, 1);
    // Job 3 is noted as new, which its card must show with a banner. The note is used up on
    // opening: the dictionary is empty while the banner is still there.
    game->getJobsNewInGalleryDic()->setObject(engine::Integer::create(3), 3);
    // A cell in the view is drawn unless the gallery covers the city.
    Terrain* hall = game->CreateTerrain(engine::Point(0, 0), city->getGameLayer());
    ASSERT_NE(hall, nullptr);
    ASSERT_NE(hall->getHolder(), nullptr);
    // The cell is made visible and checked first, so that finding it hidden under the gallery
    // means something.
    city->callBlockUpdateTerrainVisibility();
    ASSERT_TRUE(hall->getHolder()->isVisible());
    press(city->getGalleryHotSpot());
    step(0.2);
    auto* gallery = shown<JobsGalleryMenu>();
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(page(), 12);
    EXPECT_FALSE(hall->getHolder()->isVisible());
    EXPECT_TRUE(picturesUnder(itemFor(gallery, 3)).count("Gallery_New_Banner.png"));
    EXPECT_EQ(game->getJobsNewInGalleryDic()->count(), 0u);
    // The animal gallery is offered once it can open.
    EXPECT_EQ(gallery->getAnimalButtonMenu() != nullptr, PopupSwitchTable::maker(JobsGalleryMenu::kAnimalGalleryId) != nullptr);

    press(gallery->getCloseMenu()->getChildren().front());
    step(0.2);
    // Closing has to undo everything that opening did: no popup is left, the page is back to 0 and
    // the city is drawn again.
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(hall->getHolder()->isVisible());

    // Something on the city that holds the toggle back does not hold the close button.
    gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    // An open question switches off the city's land watch menu. Closing the gallery must work all
    // the same, and afterwards that menu takes touches again.
    city->addChild(DropdownUI::createDropdownWithText(std::string("?"), 2, 1, false, nullptr),
                   MainGameLayer::kBannerZ, MainGameLayer::kQuestionTag);
    auto* landWatch = dynamic_cast<engine::Menu*>(city->getChildByTag(MainGameLayer::kLandWatchMenuTag));
    ASSERT_NE(landWatch, nullptr);
    EXPECT_FALSE(landWatch->isTouchEnabled());
    gallery->onBackTap();
    step(0.2);
    EXPECT_EQ(city->getPopupLayer(), nullptr);
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(landWatch->isTouchEnabled());
    EXPECT_TRUE(hall->getHolder()->isVisible());
}

TEST_F(GalleryTest, WithItsScreenRegisteredTheAnimalButtonOpensIt)
{
    cutTable(4);
    seenGalleryBefore();
    int opened = 0;
    // The maker is registered before the gallery opens, because the gallery has its animal button
    // only if a maker exists for that screen.
    PopupSwitchTable::setMaker(JobsGalleryMenu::kAnimalGalleryId,
                               [&opened](const PopupSwitchTable::Row&, engine::Ref*, PopupUIBaseDelegate*) -> engine::Node* {
                                   // Counting the calls shows that one press opens the screen
                                   // exactly once; an empty layer is enough to stand for the
                                   // screen.
                                   ++opened;
                                   return engine::Layer::create();
                               });
    JobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    ASSERT_NE(gallery->getAnimalButtonMenu(), nullptr);
    press(gallery->getAnimalButtonMenu()->getChildren().front());
    step(0.2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(page(), 18);
    // The table is shared between tests and the maker holds a reference to a local variable, so it
    // must be cleared before the test ends.
    PopupSwitchTable::setMaker(JobsGalleryMenu::kAnimalGalleryId, {});
}

} // namespace
