/*
 * Sets up a preview step by step: the banner, the expected item on the cell, its shadow, the
 * placement mode, then the cell's entry in the shared shadow array. Separately, it turns a
 * residence's size code into a picture offset.
 */
#include "progression/PrizePlacement.h"

#include "city/BuildingAdjustment.h"
#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/scene/Node.h"
#include "state/SharedData.h"
#include "ui/CityScreen.h"

#include <string>

namespace prizeplacement {

void previewItem(CityScreen* city, Terrain& cell, bool tree, int id)
{
    SharedData* game = SharedData::getInstance();
    // The banner comes first: the shadow shows its Yes on a free spot.
    if (city && !city->cityLayer()->getChildByTag(CityScreen::kQuestionTag)) {
        // Reached only when no node carries the question tag, so banners do not stack.
        city->AddBuildingConfirmation(1);
    }
    if (tree) {
        cell.setExpectedTree(id);
    } else {
        cell.setExpectedLandscape(id);
    }
    cell.addShadow(city);
    game->setBuildingAdjustment(tree ? adjustment::kTree : adjustment::kDecor);
    if (engine::Array* shadows = game->getRoadShadowArray()) {
        shadows->addObject(&cell);
    }
}

engine::Point residencePictureOffset(int type)
{
    const char* size = SharedData::getBuildingSizeForBuildingType(type);
    // A null size must not reach the string constructor; such a type ends at {0, 0}, as does a
    // code not listed.
    const std::string code = size ? size : "";
    if (code == "1") return {0, 50};
    if (code == "2a") return {35, 35};
    if (code == "2b") return {-20, 35};
    if (code == "3a" || code == "3b") return {0, 35};
    return {0, 0};
}

} // namespace prizeplacement
