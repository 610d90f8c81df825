#pragma once

#include "engine/base/Geometry.h"
#include "engine/menu/MenuItem.h"

#include <string>

namespace engine {
class Menu;
}
class PopupUIBase;

// The look the landscape and path pages share with the building catalogue:
// the tinted frame and its title, the lists' menus below the centre, the
// tinted row buttons with their label, and the faint hint text.
namespace landscaperows {

// Decor names on a row are cut to this many characters.
inline constexpr std::size_t kNameCharacters = 22;
inline constexpr float kLabelSize = 16;
inline constexpr int kFrameZ = 7;
inline constexpr int kTitleZ = 8;

// "AddStructure_Frame.png" at the centre and the title above it.
void addFrame(PopupUIBase* popup, const std::string& title);
// An empty list menu at (centre x + 1, centre y - 240) that lets the touches
// it takes pass on to the layers below (the city screen drags the list).
engine::Menu* addListMenu(PopupUIBase* popup, int z);
// The hint under the list: 12 points in a 200 x 50 box, half transparent.
engine::Node* addHint(PopupUIBase* popup, const std::string& text, int tag, int z);
// A row button tinted `tint` with `label` (already translated) at (105, 20),
// under `labelTag`; `unscaledLabel` draws the label at 1 / the content
// scale factor.
engine::MenuItem* makeRow(const engine::MenuCallback& action, const engine::Color3B& tint, const std::string& label,
                          int labelTag, bool unscaledLabel);

// Row children that show an item: its picture and its price.
inline constexpr int kRowPictureTag = 12;
inline constexpr int kRowPriceTag = 13;
// Gives an item's row (the item of `kind` and `type`, as the build
// confirmation takes it) the item's picture on its left and its price under
// its name, the one the confirmation asks; the name, under `nameTag`, moves
// right to make room and shrinks to what fits. A row whose item has no
// price keeps its name alone.
void showItem(engine::MenuItem* row, int kind, int type, int nameTag);

// Opens the build confirmation of an item over the city screen (z 6, tag
// 46) and hides the opener; false, and the opener stays, for an item
// without a price.
bool openConfirmation(PopupUIBase* opener, int itemId, int kind);

} // namespace landscaperows
