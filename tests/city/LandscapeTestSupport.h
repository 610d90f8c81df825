#pragma once

// The landscape catalogue, its path pages and the build confirmation over
// the city screen, with small landscape tables made in the test where the
// real one does not show the case.

#include "shell/MainGameLayerTestSupport.h"
#include "shell/GameLayer.h"

#include "city/BuildConfirmation.h"
#include "city/LandScapeSelectionMenu.h"
#include "city/PathSelectionMenu.h"
#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/AnimationCache.h"
#include "ui/PixelatedLabel.h"
#include "state/SharedData.h"
#include "state/ValueBox.h"

#include <map>
#include <string>
#include <vector>

namespace landscapetest {

// A table record of texts, as the plist reader makes them.
inline engine::Dictionary* record(const std::map<std::string, std::string>& fields)
{
    engine::Dictionary* entry = engine::Dictionary::create();
    for (const auto& [key, value] : fields) {
        entry->setObject(engine::String::create(value), key);
    }
    return entry;
}

inline engine::Dictionary* piece(int id, const std::string& name, int spirit, int coins, int zenium)
{
    return record({{"ID", std::to_string(id)},
                   {"Name", "Piece" + std::to_string(id)},
                   {"Display Name", name},
                   {"Spirit", std::to_string(spirit)},
                   {"Base Building cost", std::to_string(coins)},
                   {"Cost (zenium)", std::to_string(zenium)},
                   {"Preview Description", name + " text"}});
}

class LandscapeTest : public citytest::CityTest {
protected:
    void TearDown() override
    {
        CityTest::TearDown();
        // Tiles placed here keep their animations in the shared cache: none
        // is left for the next test to find.
        engine::AnimationCache::getInstance().removeAllAnimations();
    }

    SharedData* game() { return SharedData::getInstance(); }
    void build(int type) { game()->getBuiltDict()->setObject(ValueBox::valueWithValue({0, 0}), type); }

    LandScapeSelectionMenu* catalogue() const
    {
        return dynamic_cast<LandScapeSelectionMenu*>(city->getPopupLayer());
    }
    PathSelectionMenu* pathPage() const { return dynamic_cast<PathSelectionMenu*>(city->getPopupLayer()); }
    BuildConfirmation* confirmation() const
    {
        return dynamic_cast<BuildConfirmation*>(city->getChildByTag(MainGameLayer::kSecondLevelTag));
    }
    LandScapeSelectionMenu* openCatalogue()
    {
        city->switchPopupLayers(PopupId::LandScapeSelectionMenu, nullptr);
        step(0.2);
        return catalogue();
    }

    static std::string labelOf(const engine::Node* row, int tag = LandScapeSelectionMenu::kRowLabelTag)
    {
        auto* label = dynamic_cast<PixelatedLabel*>(row->getChildByTag(tag));
        return label ? label->getString() : std::string("<no label>");
    }
    static std::vector<std::string> labels(const std::vector<engine::MenuItem*>& rows)
    {
        std::vector<std::string> out;
        for (const engine::MenuItem* row : rows) {
            out.push_back(labelOf(row));
        }
        return out;
    }
    // The buttons of a menu by their tags, in the order they stand.
    static std::vector<int> tagsOf(const engine::Node* menu)
    {
        std::vector<int> tags;
        for (engine::Node* child : menu->getChildren()) {
            tags.push_back(child->getTag());
        }
        return tags;
    }
    static engine::MenuItem* byTag(const engine::Node* menu, int tag)
    {
        return dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag));
    }
    // Activates a button as a tap on it would.
    void choose(engine::MenuItem* item)
    {
        ASSERT_NE(item, nullptr);
        item->activate();
        step();
    }

    // A cell at a grid point in the game state's cell array, selected.
    Terrain* selectedCell(engine::Point point = {60, 60})
    {
        Terrain* cell = Terrain::createWithNumber(point);
        SharedData::addTerrainToAllTerrainArray(cell);
        game()->setLocation(point);
        return cell;
    }
    void setCoins(double coins)
    {
        game()->gainMoney(coins, false);
        game()->spendMoney(game()->getMoney() - coins);
    }
    void setZenium(int zenium)
    {
        game()->gainBux(zenium, false);
        game()->spendBux(game()->getBux() - zenium);
    }
};

} // namespace landscapetest
