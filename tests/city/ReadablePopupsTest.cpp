// The building popup's pages drawn off screen with the build's art and read
// as a player reads them: every label against what lies behind it, and the
// pictures clear of the titles.

#include "BuildingInfoTestSupport.h"

#include "shell/LabelInkSupport.h"

#include "city/BuildConfirmation.h"
#include "city/BuildingConstructingInfo.h"
#include "city/BuildingSelectionMenu.h"
#include "city/BuildingTypes.h"
#include "engine/render/TextureCache.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class ReadablePopupsTest : public shottest::InkReading<shottest::OffscreenCityTest<binfotest::BuildingInfoTest>> {
protected:
    void SetUp() override
    {
        InkReading::SetUp();
        step(1.1);
    }
    // The pages dim the captions of buttons that are off.
    std::vector<std::string> unreadable(engine::Node* root)
    {
        return InkReading::unreadable(root, {BuildingInfo::DIMMED_OPACITY});
    }
};

// The page's label of that text.
engine::LabelTTF* labelSaying(engine::Node* root, const std::string& text)
{
    std::vector<engine::LabelTTF*> labels;
    shottest::shownLabels(root, labels);
    for (engine::LabelTTF* label : labels) {
        if (label->getString() == text) {
            return label;
        }
    }
    return nullptr;
}

struct PageCase {
    const char* name;
    std::function<void(Terrain*)> furnish;
    const char* title; // a title no picture may cover, or null
};

// A finished cell of each kind of page, far from the starter city.
const PageCase kPages[] = {
    {"residence", [](Terrain* c) { c->setType(1001); c->setStatus(2); }, "POD COTTAGE"},
    {"arrival-center", [](Terrain* c) { c->setType(building::ARRIVAL_CENTER); c->setStatus(2); }, "ARRIVAL CENTER"},
    {"town-hall", [](Terrain* c) { c->setType(building::TOWN_HALL); c->setStatus(2); }, "TOWN HALL"},
    {"workplace", [](Terrain* c) { c->setType(building::CONSTRUCTION_YARD); c->setStatus(2); }, nullptr},
    {"tree", [](Terrain* c) { c->setTree(5); }, "CRIMSON MAPLE"},
    {"decor", [](Terrain* c) { c->setLandscape(8); }, "WELCOME SIGN"},
    {"road", [](Terrain* c) { c->setRoad(1); }, "ROADWAYS"},
};

TEST_F(ReadablePopupsTest, EveryLabelOfEachPageReadsAndNoPictureCoversItsTitle)
{
    for (const PageCase& page : kPages) {
        SCOPED_TRACE(page.name);
        Terrain* cell = cellAt(12, 12);
        page.furnish(cell);
        BuildingInfo* info = openOn(cell);
        ASSERT_NE(info, nullptr);
        step(1.0);
        keepShot(std::string("page-") + page.name + ".png");
        EXPECT_EQ(unreadable(info), std::vector<std::string>{});
        if (page.title) {
            engine::LabelTTF* title = labelSaying(info, page.title);
            ASSERT_NE(title, nullptr) << page.title;
            // All of the title's ink shows: nothing drawn over it hides any.
            const int seen = ink(title).pixels;
            std::vector<engine::Node*> hidden;
            for (engine::Node* child : info->getChildren()) {
                if (child != title && child->isVisible() && child->getZOrder() >= title->getZOrder() &&
                    !dynamic_cast<engine::LabelTTF*>(child)) {
                    child->setVisible(false);
                    hidden.push_back(child);
                }
            }
            EXPECT_EQ(seen, ink(title).pixels) << "a picture covers " << page.title;
            for (engine::Node* child : hidden) {
                child->setVisible(true);
            }
        }
        // The stats page (the town hall's has ABOUT) where there is one.
        if (engine::MenuItem* stats = info->bottomButton(BuildingInfo::STATS_TAG); stats && shownOnScreen(stats)) {
            info->changePage(stats);
            step(0.5);
            keepShot(std::string("page-") + page.name + "-stats.png");
            EXPECT_EQ(unreadable(info), std::vector<std::string>{}) << "the stats page";
        }
        info->closeSelf();
        step(0.5);
        cell->setType(0);
        cell->setTree(0);
        cell->setLandscape(0);
        cell->setRoad(0);
        cell->setStatus(0);
    }
}

// The build road as a player takes it: the chooser, the catalogue and a
// house's page, each read, the house's picture clear of the category.
TEST_F(ReadablePopupsTest, TheBuildChooserCatalogueAndAHousesPageReadWithThePictureClearOfTheCategory)
{
    openEveryCategory();
    cellAt(6, 2);
    game()->setLocation({6, 2});
    open(PopupId::BuildMenu);
    keepShot("build-chooser.png");
    EXPECT_EQ(unreadable(city->getPopupLayer()), std::vector<std::string>{});
    ASSERT_TRUE(tapText("BUILD"));
    step(0.2);
    BuildingSelectionMenu* catalogue = shown<BuildingSelectionMenu>();
    ASSERT_NE(catalogue, nullptr);
    keepShot("build-catalogue.png");
    EXPECT_EQ(unreadable(catalogue), std::vector<std::string>{});
    ASSERT_TRUE(tapText("RESIDENTIAL"));
    step(0.2);
    EXPECT_EQ(unreadable(catalogue), std::vector<std::string>{});
    ASSERT_TRUE(tapText("POD COTTAGE"));
    step(0.5);
    auto* page = dynamic_cast<BuildConfirmation*>(city->getChildByTag(BuildingSelectionMenu::kConfirmationTag));
    ASSERT_NE(page, nullptr);
    keepShot("build-house-page.png");
    EXPECT_EQ(unreadable(page), std::vector<std::string>{});
    engine::LabelTTF* category = labelSaying(page, "RESIDENTIAL");
    ASSERT_NE(category, nullptr);
    engine::Node* picture = page->getPicture();
    ASSERT_NE(picture, nullptr);
    // What the house draws ends below the category's text.
    EXPECT_LT(ink(picture).top, ink(category).bottom) << "the house's picture reaches the category";
}

// A house half built, its page's bar filled to the half: the texts over
// the bar read on it.
TEST_F(ReadablePopupsTest, TheConstructionPagesTextsReadOverItsProgressBar)
{
    Terrain* cell = cellAt(4, 5);
    cell->setType(1001);
    cell->setStatus(2);
    cell->setBuildTime(60);
    cell->setBuildTimeCounter(40);
    game()->setLocation({4, 5});
    open(PopupId::BuildingConstructingInfo);
    auto* info = shown<BuildingConstructingInfo>();
    ASSERT_NE(info, nullptr);
    step(1.1);
    keepShot("construction-page.png");
    EXPECT_EQ(unreadable(info), std::vector<std::string>{});
}

} // namespace
