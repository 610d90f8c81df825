// A script's pinch played in the real app, headless, over a saved city: as
// a player's, fingers spread to twice their distance zoom the city in to the
// next level and brought to half zoom it out to the one before (the zoom is
// read from the save the city writes when it goes to the background).

#include "SavedCityAppSupport.h"

#include <string>

namespace {

class PinchAppTest : public savedcitytest::SavedCityAppTest {
protected:
    // The zoom the city, saved at zoom 1, was left at after the script.
    float zoomAfter(const std::string& script)
    {
        saveCity([](SharedData* game) { game->setLastGameLayerScale(1.0f); });
        EXPECT_EQ(play(script, 640, 960), 0);
        useDataFolder();
        EXPECT_TRUE(Utilities::loadGame(""));
        const float zoom = SharedData::getInstance()->getLastGameLayerScale();
        SharedData::forceKill();
        engine::AutoreleasePool::current().drain();
        return zoom;
    }
};

TEST_F(PinchAppTest, APinchToTwiceOrHalfTheSpreadZoomsToTheNextLevel)
{
    struct Case {
        const char* pinch;
        float zoom;
    };
    for (const Case& c : {Case{"2.0 0.3", 2.0f}, Case{"0.5 0.3", 0.5f}, Case{"2.0 1.0", 2.0f}, Case{"1.0 0.3", 1.0f}}) {
        SCOPED_TRACE(c.pinch);
        EXPECT_FLOAT_EQ(zoomAfter(std::string("8.5 tap-text CONTINUE\n"
                                              "8.8 tap-text OK\n"
                                              "11.0 pinch 160 240 ") +
                                  c.pinch +
                                  "\n"
                                  // Going to the background saves the zoom.
                                  "13.0 background\n"
                                  "13.5 quit\n"),
                        c.zoom);
    }
}

} // namespace
