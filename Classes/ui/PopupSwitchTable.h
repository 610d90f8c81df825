#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Ref;
} // namespace engine

class PopupUIBaseDelegate;

// What the city screen's popup switch knows of each popup id: the frame's
// type and back button, the UI page it shows, the sound and the steps done
// before it opens, and the screen that builds it. A screen joins the switch
// by registering its maker; until then its id opens nothing.
class PopupSwitchTable {
public:
    // The UI page stays as it is.
    static constexpr int PAGE_UNCHANGED = -1;
    // Friend lists are added under this tag.
    static constexpr int FRIEND_LIST_TAG = 47;

    struct Row {
        int id = -1;
        int type = 0;
        bool showBack = false;
        int uiPage = 0;
        // Empty: no sound.
        std::string sound;
        // Closes the question or arrival banner (tag 401) first.
        bool closesBanner = false;
        // Child tag of the popup on the city layer; -1 for none.
        int tag = -1;
        // Packets: the picture shown and the id opened once slid open.
        std::string packetPicture;
        int next = -1;
    };

    // Builds the popup for a row with the object the caller passed (a
    // clone, an integer or a text, or null); null when it cannot.
    using Maker = std::function<engine::Node*(const Row& row, engine::Ref* object, PopupUIBaseDelegate* delegate)>;

    // The row of an id; null for an id the switch does not list.
    static const Row* find(int id);
    // Every listed id, in the table's order.
    static const std::vector<Row>& rows();

    // Installs (or, with an empty maker, removes) the screen of an id.
    static void setMaker(int id, Maker maker);
    static const Maker* maker(int id);
    static void clearMakers();
};
