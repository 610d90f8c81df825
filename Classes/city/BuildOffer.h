#pragma once

#include "city/LandscapeCatalogue.h"

#include <optional>

// What the build confirmation offers: an item (a building, tree, decor
// piece or path tile) with its picture, texts and price, and whether the
// player can take it now. The rules of the confirmation, apart from its page.
class BuildOffer : public LandscapeCatalogue::Item {
public:
    // Building types up to this are workplaces; a second one costs Zenium.
    static constexpr int LAST_WORKPLACE = 1000;

    int kind = 0;
    int type = 0;

    // The offer of an item of a kind (LandscapeCatalogue::KIND_...); nothing
    // for an unknown kind or an item the tables do not hold, which can then
    // neither be priced nor placed.
    static std::optional<BuildOffer> make(int kind, int type);

    // Why the player cannot take it, checked in this order: 3333 coins short,
    // 3334 Zenium short, 3335 not enough land; 0 when nothing is short.
    int shortfall() const;

    // A workplace type of which one already stands (or is being built).
    static bool isRepeatedWorkplace(int type);
};
