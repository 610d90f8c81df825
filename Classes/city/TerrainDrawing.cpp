// The map cell's drawing and life cycle: the holder node and its sprites,
// visibility and the touch-down feedback.

#include "city/Terrain.h"

#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

Terrain* Terrain::createWithNumber(engine::Point point)
{
    auto* cell = new Terrain();
    if (!cell->initWithNumber(point)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool Terrain::initWithNumber(engine::Point point)
{
    type = 0;
    location = point;
    status = 0;
    initVariables();
    CreateTerrain();
    return true;
}

engine::Point Terrain::holderPositionFor(engine::Point gridPoint)
{
    return engine::Point(60 * gridPoint.x - 60 * gridPoint.y, 30 * gridPoint.x + 30 * gridPoint.y);
}

bool Terrain::isEmptyTerrain() const
{
    if (selectionSquare) {
        return selectionSquare->isVisible();
    }
    return status == 0;
}

void Terrain::setHolder(engine::Node* value)
{
    engine::assignRetained(holder, value);
}

void Terrain::CreateTerrain() {}

void Terrain::setVisibility(bool visible)
{
    if (holder) {
        holder->setVisible(visible);
    }
}

void Terrain::setGroundImage(const std::string&) {}

void Terrain::removeHolderChild(int tag)
{
    if (holder) {
        holder->removeChildByTag(tag, true);
    }
}

void Terrain::runBuildingSelectedAnimation() {}
