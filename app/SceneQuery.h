#pragma once

#include "engine/base/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class MenuItem;
class Node;
} // namespace engine

namespace app {

// What a play script asks of a scene: the thing to tap by its text or its
// picture, whether a text shows, and the whole tree as JSON. It looks at
// the scene as it stands when made; make a new one after the scene changes.
//
// A node is visible when it and all its ancestors are and its world box
// (the bounds of its content rectangle in design points) overlaps the
// screen. A menu item is touchable when it is also enabled, its parent is a
// menu that is enabled and registered for touches. "Topmost" is the one
// drawn last: the scene draws a node's children of negative z, then the
// node, then its other children.
//
// The text of a label is its string (TTF and bitmap-font labels and what
// derives from them); the texts of a menu item are those of the visible
// labels inside it (a label item's label, the caption on an image button).
// The frame of a menu item is the picture name of its normal image; a
// sprite outside a menu item shows its own picture name.
class SceneQuery {
public:
    struct Match {
        const engine::Node* node = nullptr;
        engine::Rect box; // world box, design points
        engine::Point centre() const { return {box.getMidX(), box.getMidY()}; }
    };

    // Against the screen the Director shows.
    explicit SceneQuery(const engine::Node* root);
    // Against a given screen rectangle in design points.
    SceneQuery(const engine::Node* root, const engine::Rect& screen);

    // The topmost visible touchable menu item, or visible label outside any
    // menu item, whose text is `text`.
    std::optional<Match> findTappableText(const std::string& text) const;
    // The topmost visible touchable menu item, or visible sprite outside any
    // menu item and label, that shows the frame `name`.
    std::optional<Match> findTappableFrame(const std::string& name) const;
    // Whether a visible label (inside an item or not) shows `text`.
    bool showsText(const std::string& text) const;

    // What a player could tap as the scene stands, in draw order (topmost
    // last): each visible touchable menu item, with the first text or else
    // the frame it shows, and each visible label or sprite outside any item.
    struct Target {
        Match match;
        std::string shows;
        enum class Kind { Item, Label, Sprite } kind = Kind::Item;
    };
    std::vector<Target> tappables() const;

    // Texts of visible labels and frames of visible items and sprites, each
    // once, topmost first; for reports of what was there instead.
    std::vector<std::string> visibleTexts() const { return visibleValues(true); }
    std::vector<std::string> visibleFrames() const { return visibleValues(false); }

    // The tree from the root: per node its class, tag, z, own visible flag,
    // whether it is visible as above ("shown"), world box, the text of a
    // label, the picture name of a sprite, and its children in draw order.
    // For readability checks also: per node its kind, its place in the
    // draw order and its displayed opacity (0..255, with what the parents
    // cascade); per shown sprite the world box of its drawn pixels ("inkBox");
    // per label the colour its text is drawn in, the world box of its drawn
    // glyphs ("textBox", tighter than its layout box) and of each drawn
    // line ("textLines"), the nodes drawn later whose opaque pixels lie over
    // the text box, with the share of the box each covers, and the share
    // hidden under (nearly) fully opaque pixels of any of them.
    std::string toJson() const;

    // The node's class as the dump names it ("MainGameScene", "engine::Sprite").
    static std::string className(const engine::Node* node);
    // The string of a TTF or bitmap-font label; nullopt for other nodes.
    static std::optional<std::string> labelText(const engine::Node* node);
    // The world box of a label's drawn glyphs, design points; nullopt for
    // other nodes and for a label that draws nothing (empty or blank text).
    static std::optional<engine::Rect> textBox(const engine::Node* node);
    // The world boxes of a label's drawn lines (bands of glyph rows), top
    // first; empty for other nodes and for a label that draws nothing.
    static std::vector<engine::Rect> textLines(const engine::Node* node);
    // The colour a label's text is drawn in: its fill tinted by its
    // displayed colour. White for other nodes.
    static engine::Color3B textColor(const engine::Node* node);

private:
    struct Entry {
        const engine::Node* node = nullptr;
        std::size_t depth = 0;
        std::size_t drawIndex = 0;            // later is drawn over earlier
        engine::Rect box;
        bool shown = false;                   // visible, see above
        bool inItem = false;                  // lies inside a menu item
        bool touchableItem = false;           // a touchable menu item
        std::optional<std::string> text;      // a label's text
        std::string frame;                    // a sprite's picture or an item's normal image
        std::vector<std::string> itemTexts;   // a menu item's visible labels
        std::vector<std::string> itemFrames;  // a menu item's normal images
        const char* kind = "node";            // what a check makes of it, see kindOf
        std::optional<engine::Rect> textBox;  // a label's drawn glyphs
        std::vector<engine::Rect> textLines;  // a label's drawn lines
        std::optional<engine::Rect> inkBox;   // a sprite's drawn pixels
    };
    struct Cover {
        std::size_t drawIndex = 0;
        float share = 0; // of the text box, 0..1
    };
    struct Covers {
        std::vector<Cover> covers;
        float hiddenShare = 0; // of the text box under something (nearly) fully opaque
    };

    void walk(const engine::Node* node, std::size_t depth, bool ancestorsVisible, std::vector<std::size_t>& items,
              bool inLabel);
    void writeJson(std::string& out, std::size_t& next) const;
    std::optional<Match> findTopmost(const std::string& wanted, bool byText) const;
    std::vector<std::string> visibleValues(bool texts) const;
    Covers coversOf(const Entry& label) const;
    void measure() const;

    const engine::Node* root_;
    engine::Rect screen_;
    // Every node, parents before children, children in draw order; the
    // measurements for the dump are filled in on the first toJson().
    mutable std::vector<Entry> entries_;
    std::size_t drawn_ = 0;
    mutable bool measured_ = false; // text boxes, lines and ink boxes filled in, see measure()
};

} // namespace app
