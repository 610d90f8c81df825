#pragma once

// The city screen over a bare running scene, built the way the loading
// screen builds it, with the tutorial over and the audio recorded.

#include "shell/PopupTestSupport.h"

#include "city/ExpandTerrainPlist.h"
#include "ui/DropdownUI.h"
#include "shell/MainGameLayer.h"
#include "ui/PixelatedLabel.h"
#include "state/Utilities.h"

#include <functional>
#include <string>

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
