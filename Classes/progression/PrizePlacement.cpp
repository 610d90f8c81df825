#include "progression/PrizePlacement.h"

#include "city/BuildingAdjustment.h"
#include "city/Terrain.h"
#include "engine/base/Array.h"
#include "engine/scene/Node.h"
#include "state/SharedData.h"
#include "ui/CityScreen.h"

namespace prizeplacement {

void previewItem(CityScreen* city, Terrain& cell, bool tree, int id)
{
    SharedData* game = SharedData::getInstance();
    // The banner comes first: the shadow shows its Yes on a free spot.
    if (city && !city->cityLayer()->getChildByTag(CityScreen::kQuestionTag)) {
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

} // namespace prizeplacement
