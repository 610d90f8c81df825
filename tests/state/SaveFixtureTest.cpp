// A stored save of an older version (fewer job categories, no tutorial step,
// no mission or spin system, the land level at the root) still loads, with
// the repairs and version steps of its age.

#include "SaveTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "engine/base/Array.h"
#include "progression/MissionSystem.h"
#include "progression/SpinRewardSystem.h"

namespace {

class SaveFixtureTest : public SaveTest {
protected:
    // The stored text, scrambled into the main save as that version wrote it.
    void installOldSave()
    {
        const std::string xml = TempDir::read(std::string(GF_FIXTURES_DIR) + "/save/version-1.3-save.xml");
        ASSERT_FALSE(xml.empty());
        writeBytes(EncryptXOR::encryptXOR(xml.data(), SharedData::encryptionKey, static_cast<unsigned int>(xml.size())),
                   mainSave());
        Utilities::setFirstRun(true);
    }
};

TEST_F(SaveFixtureTest, AVersion13SaveLoadsWithItsRepairs)
{
    installOldSave();
    ASSERT_TRUE(Utilities::loadGame(""));
    SharedData* s = state();
    EXPECT_DOUBLE_EQ(s->getMoney(), 22000.75);
    EXPECT_EQ(s->getBux(), 21);
    EXPECT_EQ(s->getAllTerrain()->count(), 11u);
    EXPECT_EQ(s->getAllHuman()->count(), 10u);
    EXPECT_EQ(SharedData::getOwnerName(), "Mayor Quill");
    EXPECT_TRUE(s->getIsHotelBuilt());
    EXPECT_EQ(s->getCurrentBG(), 1);
    EXPECT_FLOAT_EQ(s->getLastGameLayerScale(), 0.5f);
    EXPECT_EQ(s->getTutorialCount(), 0);
    EXPECT_EQ(s->getTotalPaintClick(), 0);
    EXPECT_EQ(s->getJobsCategoryUnlockArray()->count(), 23u);
    EXPECT_GE(Serializable::getObjectIdCounter(), 10000);
    // The land level kept at the root by old versions wins.
    EXPECT_EQ(s->getExpandTerrainPlist()->getCurrentUpgradeLevel(), 3);
    ASSERT_NE(s->getSpinRewardSys(), nullptr);
    EXPECT_EQ(s->getSpinRewardSys()->getSpinType(), 0);
    ASSERT_NE(s->getMissionSys(), nullptr);
    // The running version is recorded, and the compensation of saves before
    // 1.52 is granted.
    ASSERT_EQ(s->getVersionList()->count(), 3u);
    EXPECT_EQ(s->getCurrentVersion(), Utilities::getVersion());
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("hasCompensation"));
    EXPECT_EQ(dataLoaded_, 1);
}

TEST_F(SaveFixtureTest, VisitingAnOldCityRunsNoVersionRepairs)
{
    installOldSave();
    engine::UserDefault::getInstance().setBoolForKey("isVisiting", true);
    ASSERT_TRUE(Utilities::loadGame(""));
    EXPECT_EQ(state()->getVersionList()->count(), 3u);
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("hasCompensation"));
}

TEST_F(SaveFixtureTest, ALoadedOldSaveIsWrittenBackInTodaysForm)
{
    installOldSave();
    ASSERT_TRUE(Utilities::loadGame(""));
    ASSERT_TRUE(Utilities::saveGame());
    const PlistDictionary map = SharedData::decryptToMap(mainSave().c_str());
    EXPECT_EQ(map.count("spinRewardSys"), 1u);
    EXPECT_EQ(map.count("missionSys"), 1u);
    EXPECT_EQ(map.count("OBJECT_ID_KEY"), 1u);
    EXPECT_EQ(boost::any_cast<const PlistArray&>(map.at("jobsCategoryUnlockArray")).size(), 23u);
}

} // namespace
