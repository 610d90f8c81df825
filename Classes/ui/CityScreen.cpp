/*
 * Finds the nearest CityScreen among a node's ancestors, excluding the node itself; null when
 * there is none.
 */
#include "ui/CityScreen.h"

#include "engine/scene/Node.h"

CityScreen* CityScreen::holding(const engine::Node* node)
{
    for (const engine::Node* at = node ? node->getParent() : nullptr; at; at = at->getParent()) {
        if (auto* city = dynamic_cast<CityScreen*>(const_cast<engine::Node*>(at))) {
            return city;
        }
    }
    return nullptr;
}
