// The building page's title beside the back button a help page shows: a
// long name steps down in size to stay clear of it.

#include "BuildingInfoTestSupport.h"

#include "engine/render/LabelTTF.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <string>

namespace {

using binfotest::BuildingInfoTest;

class BuildingTitleTest : public BuildingInfoTest {};

TEST_F(BuildingTitleTest, TheCasinosLongNameStaysClearOfTheBackButtonOverItsOdds)
{
    constexpr int kCasino = 79;
    BuildingInfo* info = openOn(builtAt(20, 20, kCasino));
    ASSERT_NE(info, nullptr);
    const std::string name = Utilities::toUpperCopy(_(game()->ReturnBuildingName(kCasino, true)->getStdString()));
    engine::LabelTTF* title = findText(info, name);
    ASSERT_NE(title, nullptr) << name;
    info->showLootTable();
    step(0.1);
    engine::Node* back = info->getBackBtn()->getChildByTag(PopupUIBase::kBackItemTag);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(shownOnScreen(back)) << "the odds show the back button";
    EXPECT_LT(back->boundingBox().getMaxX(), title->boundingBox().getMinX());
    EXPECT_GE(title->getFontSize(), 12.0f) << "still a title";
    EXPECT_EQ(title->getPositionY(), info->getCenter().y + 175);
}

} // namespace
