#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Geometry.h"
#include "ui/PopupId.h"

namespace engine {
class Node;
class Ref;
} // namespace engine

class CityScreen;
class PopupUIBaseDelegate;
class Terrain;

// What a popup is handed when it opens: its target and the city screen.
struct PopupOpening {
    // The clone, integer or text the caller passed, or null.
    engine::Ref* object = nullptr;
    // The map place the player chose last (the building page's, the
    // construction's, the splice lab's) and the cell on it, or null.
    engine::Point location;
    Terrain* cell = nullptr;
    PopupUIBaseDelegate* delegate = nullptr;
    CityScreen* city = nullptr;
};

// What the city screen's popup switch knows of each popup id: the frame's
// type and back button, the UI page it shows, the sound and the steps done
// before it opens, and the screen that builds it. A screen joins the switch
// by registering its maker; until then its id opens nothing.
class PopupSwitchTable {
public:
    // Friend lists are added under this tag.
    static constexpr int FRIEND_LIST_TAG = 47;

    struct Row {
        PopupId id = PopupId::None;
        int type = 0;
        bool showBack = false;
        UIPage uiPage = UIPage::City;
        // Empty: no sound.
        std::string sound;
        // Closes the question or arrival banner (tag 401) first.
        bool closesBanner = false;
        // Child tag of the popup on the city layer; -1 for none.
        int tag = -1;
        // Packets: the picture shown and the id opened once slid open.
        std::string packetPicture;
        PopupId next = PopupId::None;
    };

    // Builds the popup for a row with what it is handed; null when it
    // cannot.
    using Maker = std::function<engine::Node*(const Row& row, const PopupOpening& opening)>;

    // The row of an id; null for an id the switch does not list.
    static const Row* find(PopupId id);
    // Every listed id, in the table's order.
    static const std::vector<Row>& rows();

    // Installs (or, with an empty maker, removes) the screen of an id.
    static void setMaker(PopupId id, Maker maker);
    // A screen that needs only the object and its delegate.
    template <typename Make,
              typename = std::enable_if_t<std::is_invocable_v<Make&, const Row&, engine::Ref*, PopupUIBaseDelegate*>>>
    static void setMaker(PopupId id, Make make)
    {
        setMaker(id, Maker([make](const Row& row, const PopupOpening& opening) mutable -> engine::Node* {
                     return make(row, opening.object, opening.delegate);
                 }));
    }
    static const Maker* maker(PopupId id);
    static void clearMakers();
};
