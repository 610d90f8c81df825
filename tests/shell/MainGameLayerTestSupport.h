#pragma once

// The city screen over a bare running scene, built the way the loading
// screen builds it, with the tutorial over and the audio recorded.

#include "shell/PopupTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "city/Terrain.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/render/LabelTTF.h"
#include "ui/DropdownUI.h"
#include "shell/MainGameLayer.h"
#include "ui/PixelatedLabel.h"
#include "state/Utilities.h"

#include <functional>
#include <string>
#include <vector>

namespace citytest {

class CityTest : public popuptest::PopupTest {
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        MainGameLayer::resetFirstSetUpForTesting();
        rebuildCity();
    }
    void TearDown() override
    {
        if (city) {
            city->removeFromParentAndCleanup(true);
            city = nullptr;
        }
        PopupTest::TearDown();
    }

    // A new city screen in place of the old, after `prepare` has set up the
    // state it opens on.
    void rebuildCity(const std::function<void()>& prepare = {})
    {
        if (city) {
            city->removeFromParentAndCleanup(true);
            city = nullptr;
        }
        if (prepare) {
            prepare();
        }
        city = MainGameLayer::create();
        ASSERT_NE(city, nullptr);
        scene->addChild(city);
        step();
    }

    static SharedData* game() { return SharedData::getInstance(); }
    engine::Node* world() const { return city->getChildByTag(MainGameLayer::kWorldLayerTag); }

    // In play: more than a second after the start, and the wanted touch
    // state applied by the loop's first tick.
    void startPlaying()
    {
        game()->setTimeElapsed(10);
        step(1.1);
    }

    // The cell at a grid point, drawn on the world layer; made when missing.
    Terrain* cellAt(float x, float y)
    {
        Terrain* cell = game()->ReturnTerrainWithLocation(engine::Point(x, y));
        return cell ? cell : game()->CreateTerrain(engine::Point(x, y), world());
    }

    // The city screen's banner of the tag (its question by default).
    DropdownUI* banner(int tag = MainGameLayer::kQuestionTag) const
    {
        return engine::dynamicCast<DropdownUI>(city->getChildByTag(tag));
    }
    bool yesShown() const
    {
        DropdownUI* shown = banner();
        engine::Node* yes = shown && shown->getButtonMenu() ? shown->getButtonMenu()->getChildByTag(DropdownUI::kYesTag)
                                                           : nullptr;
        return yes && yes->isVisible();
    }
    // The city's count of standing buildings of the type.
    int builtCount(int type) const
    {
        engine::Dictionary* counts = game()->getNumBuildingDict();
        auto* count = counts ? engine::dynamicCast<engine::Integer>(counts->objectForKey(std::to_string(type))) : nullptr;
        return count ? count->getValue() : 0;
    }

    MainGameLayer* city = nullptr; // a child of the scene
};

// How many banners on the city screen show the text.
inline int bannersSaying(const MainGameLayer* city, const std::string& text)
{
    int count = 0;
    for (engine::Node* child : city->getChildren()) {
        if (auto* dropdown = engine::dynamicCast<DropdownUI>(child)) {
            count += dropdown->getLabel()->getString() == text ? 1 : 0;
        }
    }
    return count;
}

} // namespace citytest
