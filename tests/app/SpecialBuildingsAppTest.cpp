// The secret hideout's and the sheriff's office's screens played in the
// real app, headless, from a script: tapped from the city, read, a gift
// taken, and what they record is in the save the app leaves.

#include "SavedCityAppSupport.h"

#include "city/Terrain.h"
#include "engine/TempDir.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "progression/AchievementSystem.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kMostWanted = 56;
constexpr int kHideout = 95;

class SpecialBuildingsAppTest : public savedcitytest::SavedCityAppTest {
protected:
    // A city after its tutorial with the hideout at (1, 0) and the
    // sheriff's office at (0, 1); the Zenium it starts with.
    int saveCity()
    {
        int bux = 0;
        SavedCityAppTest::saveCity([&bux](SharedData* game) {
            for (const auto& [x, y, type] : {std::tuple{1, 0, kHideout}, std::tuple{0, 1, kMostWanted}}) {
                Terrain* cell = Terrain::create();
                cell->setLocation(engine::Point(static_cast<float>(x), static_cast<float>(y)));
                cell->setType(type);
                cell->setStatus(2);
                game->getAllTerrain()->addObject(cell);
            }
            bux = game->getBux();
        });
        return bux;
    }
};

TEST_F(SpecialBuildingsAppTest, ThePlayerPeeksAtTheSecretJobsAndTakesACreditsGift)
{
    const int bux = saveCity();
    // Cell (x, y) has its middle at (190 + 30x - 30y, 270 + 15x + 15y).
    ASSERT_EQ(play("8.5 tap-text CONTINUE\n"
                   "8.8 tap-text OK\n"
                   "10.5 tap 220 285\n"
                   "11.2 expect-text ZENARA'S BEST KEPT SECRETS\n"
                   "11.3 tap-text PEEK\n"
                   "12.0 expect-text THE HIDEOUT CONTAINS A LIST OF HIDDEN JOBS THAT WE NEVER KNEW EXISTED.\n"
                   "12.1 tap-frame TutorialNextbtn_normal.png\n"
                   "12.8 tap-frame TutorialNextbtn_normal.png\n"
                   "13.5 tap-frame TutorialNextbtn_normal.png\n"
                   "14.0 expect-text SECRET JOB LIST\n"
                   "14.1 expect-text 5. LOCKED\n"
                   "14.2 tap-frame Gallery_Arrow_button.png\n"
                   "14.5 expect-text 2/2\n"
                   "14.6 expect-text 15. LOCKED\n"
                   "14.7 key back\n"
                   "15.5 tap 160 285\n"
                   "16.2 expect-text MOST WANTED\n"
                   "16.3 tap-text SEARCH\n"
                   "17.0 expect-text CREDITS\n"
                   "17.1 tap 62 340\n" // the first tile, top left
                   "17.6 expect-text ODILE MARCHETTI\n"
                   "17.7 tap-frame FB_PlusZenium.png\n"
                   "18.5 expect-text REWARD CLAIMED: 1 LOVELY ZENIUM\n"
                   "18.7 tap 265 410\n" // the card's close button
                   "18.9 expect-text CREDITS\n"
                   "19.1 tap-frame Gallery_Close_Button.png\n"
                   // The city takes taps again.
                   "20.0 tap 220 285\n"
                   "20.7 expect-text PEEK\n"
                   "21.0 quit\n"),
              0);

    useDataFolder();
    ASSERT_TRUE(Utilities::loadGame(""));
    SharedData* game = SharedData::getInstance();
    EXPECT_EQ(game->getBux(), bux + 1);
    EXPECT_NE(game->getCreditsRewardDict()->objectForKey(1), nullptr);
    EXPECT_NE(game->getMiscSaveDictionary()->objectForKey("FirstTimeSecretInfoOpen"), nullptr);
    EXPECT_TRUE(game->getAchievementSys()->getVisitCredit());
    SharedData::forceKill();
    engine::AutoreleasePool::current().drain();
}

} // namespace
