#pragma once

// The build screens over the city screen: opened through its popup switch,
// found and pressed by the texts they show.

#include "shell/MainGameLayerTestSupport.h"

#include "shell/GameLayer.h"
#include "shell/OffscreenShotSupport.h"

#include "city/BuildMenu.h"
#include "city/BuildingSelectionMenu.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Json.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/render/LabelTTF.h"
#include "state/Constants.h"
#include "state/ValueBox.h"

#include <cctype>
#include <string>
#include <vector>

namespace buildtest {

// A phone that upper-cases as the desktop does (ASCII is enough for the
// tables' names), so names show as the player sees them.
class CasingHost : public platform::ScriptedHost {
protected:
    std::string onSyncCall(const std::string& method, const std::string& requestJson) override
    {
        if (method != "NDKReceiver::toUpperCase") {
            return ScriptedHost::onSyncCall(method, requestJson);
        }
        engine::Dictionary* request = engine::Json::toDictionary(requestJson);
        auto* text = request ? engine::dynamicCast<engine::String>(request->objectForKey(std::string("string"))) : nullptr;
        std::string upper = text ? text->getStdString() : std::string();
        for (char& ch : upper) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        auto* answer = engine::Dictionary::create();
        answer->setObject(engine::String::create(upper), "string");
        return engine::Json::stringify(answer);
    }
};

class BuildScreensTest : public citytest::CityTest {
protected:
    void SetUp() override
    {
        // Buttons and rows take the size of their real art.
        shottest::loadBuiltSheets();
        CityTest::SetUp();
        platform::Host::setCurrent(&casing);
        constants::languageFileName = constants::EN_MO;
        SharedData::getInstance()->setTutorialCount(-1);
    }
    void TearDown() override
    {
        CityTest::TearDown();
        platform::Host::setCurrent(nullptr);
        constants::languageFileName.clear();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    }

    CasingHost casing;

    // Opens a popup through the switch and lets its guard run out.
    void open(PopupId id)
    {
        city->switchPopupLayers(id, nullptr);
        step(0.2);
    }
    template <typename T>
    T* shown() const
    {
        return dynamic_cast<T*>(city->getPopupLayer());
    }
    int page() const { return SharedData::getInstance()->getCurrentUIPage(); }

    static bool shownOnScreen(const engine::Node* node)
    {
        for (; node; node = node->getParent()) {
            if (!node->isVisible()) {
                return false;
            }
        }
        return true;
    }
    // The label showing `text` that the player can see; null when none.
    static engine::LabelTTF* findText(engine::Node* root, const std::string& text)
    {
        if (!root) {
            return nullptr;
        }
        if (auto* label = dynamic_cast<engine::LabelTTF*>(root); label && label->getString() == text && shownOnScreen(label)) {
            return label;
        }
        for (engine::Node* child : root->getChildren()) {
            if (engine::LabelTTF* found = findText(child, text)) {
                return found;
            }
        }
        return nullptr;
    }
    // Taps the text where it is drawn; false when nothing shows it.
    bool tapText(const std::string& text)
    {
        engine::LabelTTF* label = findText(scene, text);
        if (!label) {
            return false;
        }
        const engine::Point at = label->convertToWorldSpaceAR({0, 0});
        tap(at.x, at.y);
        return true;
    }
    // The texts of the rows, top to bottom.
    static std::vector<std::string> rowTexts(const std::vector<engine::MenuItem*>& rows)
    {
        std::vector<std::string> texts;
        for (engine::MenuItem* row : rows) {
            auto* label = dynamic_cast<engine::LabelTTF*>(row->getChildByTag(BuildingSelectionMenu::kNameLabelTag));
            texts.push_back(label ? label->getString() : std::string());
        }
        return texts;
    }
    static std::vector<int> rowTags(const std::vector<engine::MenuItem*>& rows)
    {
        std::vector<int> tags;
        for (engine::MenuItem* row : rows) {
            tags.push_back(row->getTag());
        }
        return tags;
    }
    static std::vector<float> rowYs(const std::vector<engine::MenuItem*>& rows)
    {
        std::vector<float> ys;
        for (engine::MenuItem* row : rows) {
            ys.push_back(row->getPositionY());
        }
        return ys;
    }

    // A city with the building firm and every category open.
    static void openEveryCategory()
    {
        SharedData* game = SharedData::getInstance();
        game->getBuiltDict()->setObject(ValueBox::valueWithValue({3, 3}), building::BUILDING_FIRM);
        for (std::size_t n = 1; n <= 8; ++n) {
            game->getBuildingInCategory()->replaceObjectAtIndex(n, engine::Integer::create(1));
        }
    }
    static void setLandLimit(int limit)
    {
        ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
        land->increaseFreeLandCountBy(limit - land->getMaxNumberOfTerrainAllowed());
    }
    // The catalogue opened from the build chooser's BUILD.
    BuildingSelectionMenu* openCatalogue()
    {
        open(PopupId::BuildMenu);
        EXPECT_TRUE(tapText("BUILD"));
        step(0.2);
        return shown<BuildingSelectionMenu>();
    }
};

} // namespace buildtest
