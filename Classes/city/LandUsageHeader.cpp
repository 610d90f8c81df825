// The popup frame's land-usage header with the city's own figures: kept
// with the land record, so that the frame itself reads no city record.

#include "ui/PopupUIBase.h"

#include "city/ExpandTerrainPlist.h"
#include "state/SharedData.h"

void PopupUIBase::addTerrainCountHeader()
{
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    const int used = land ? land->getFutureUsedTerrainResourced() : 0;
    const int maximum = land ? land->getMaxNumberOfTerrainAllowed() : 0;
    addTerrainCountHeader(used, maximum, ExpandTerrainPlist::getColorForTerrainMaxLabel(used, maximum));
}
