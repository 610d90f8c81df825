#pragma once

// What a row of a build list shows the player of its item: the item's
// picture, its name and its price, each inside the row and clear of the
// others.

#include "city/LandscapeRows.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <string>

namespace itemrowtest {

inline bool inside(const engine::Rect& inner, const engine::Rect& outer)
{
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

inline bool apart(const engine::Rect& a, const engine::Rect& b)
{
    return a.getMaxX() <= b.getMinX() || b.getMaxX() <= a.getMinX() || a.getMaxY() <= b.getMinY() ||
           b.getMaxY() <= a.getMinY();
}

// The row's price text, after checking what the row shows.
inline std::string checkItemRow(const engine::MenuItem* row, int nameTag)
{
    const engine::Rect area(0, 0, row->getContentSize().width, row->getContentSize().height);
    auto* picture = dynamic_cast<const engine::Sprite*>(row->getChildByTag(landscaperows::kRowPictureTag));
    auto* name = dynamic_cast<const engine::LabelTTF*>(row->getChildByTag(nameTag));
    auto* price = dynamic_cast<const engine::LabelTTF*>(row->getChildByTag(landscaperows::kRowPriceTag));
    EXPECT_NE(picture, nullptr);
    EXPECT_NE(name, nullptr);
    EXPECT_NE(price, nullptr);
    if (!picture || !name || !price) {
        return std::string();
    }
    EXPECT_FALSE(picture->isPlaceholder()) << picture->getPictureName();
    for (const engine::Node* shown : {static_cast<const engine::Node*>(picture), static_cast<const engine::Node*>(name),
                                      static_cast<const engine::Node*>(price)}) {
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(inside(shown->getBoundingBox(), area));
    }
    EXPECT_TRUE(apart(picture->getBoundingBox(), name->getBoundingBox()));
    EXPECT_TRUE(apart(picture->getBoundingBox(), price->getBoundingBox()));
    EXPECT_TRUE(apart(name->getBoundingBox(), price->getBoundingBox()));
    return price->getString();
}

} // namespace itemrowtest
