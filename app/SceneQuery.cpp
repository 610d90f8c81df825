/*
 * Flattens a node tree into a list of entries and answers questions about what is on the screen
 * from that list. The constructor walks the tree once, recording each node's box, text, picture
 * and draw order; the find and list methods then only filter and sort the entries. The JSON dump
 * also reads picture pixels, which is put off until toJson asks for it. Entries point at the live
 * nodes, so a query must be used while its tree still stands.
 */
#include "SceneQuery.h"

#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/Image.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>
#include <typeinfo>

namespace app {

namespace {

using engine::Node;
using engine::Rect;

Rect screenOfDirector()
{
    auto* director = engine::Director::getInstance();
    return Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

Rect worldBox(const Node* node)
{
    return node->nodeToWorldTransform().apply(Rect(engine::Point(), node->getContentSize()));
}

// Along one axis. A box of no extent (an empty label) counts when its
// point lies on the screen; a box only touching an edge from outside does not.
bool overlaps(float lo, float hi, float screenLo, float screenHi)
{
    // On a screen from 0 to 320 an empty box at 0 counts and one at 320 does not, so the range is
    // half open. A box from -10 to 0 fails the test below.
    if (hi <= lo) {
        return lo >= screenLo && lo < screenHi;
    }
    return lo < screenHi && hi > screenLo;
}

bool onScreen(const Rect& box, const Rect& screen)
{
    return overlaps(box.getMinX(), box.getMaxX(), screen.getMinX(), screen.getMaxX()) &&
           overlaps(box.getMinY(), box.getMaxY(), screen.getMinY(), screen.getMaxY());
}

// An enabled item of an enabled menu that takes touches, or of a menu held
// by a layer that takes them for it (a paged grid presses its items itself,
// its menu's own touch switched off).
bool isTouchable(const engine::MenuItem* item)
{
    // The parent itself must be a menu, so an item nested in another item, such as a toggle's
    // choice, is not touchable on its own; the outer item answers for it.
    auto* menu = dynamic_cast<const engine::Menu*>(item->getParent());
    if (!item->isEnabled() || !menu || !menu->isEnabled()) {
        return false;
    }
    const auto& touches = engine::Director::getInstance()->getTouchDispatcher();
    if (touches.isRegistered(menu)) {
        return true;
    }
    // The menu has no touch registration of its own here, so one registered layer at any height
    // above it is enough.
    for (const engine::Node* up = menu->getParent(); up; up = up->getParent()) {
        auto* layer = dynamic_cast<const engine::Layer*>(up);
        if (layer && touches.isRegistered(layer)) {
            return true;
        }
    }
    return false;
}

void addOnce(std::vector<std::string>& list, const std::string& value)
{
    // Values stay in the order they were first seen, which matters to tappables: it takes the
    // first caption as the item's name. Empty values are dropped.
    if (!value.empty() && std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

} // namespace

std::string SceneQuery::className(const Node* node)
{
    // Dereferencing gives the object's dynamic class rather than Node, and it needs a node that is
    // not null.
    const char* mangled = typeid(*node).name();
    int status = 0;
    // The demangler allocates its result with malloc, so the pointer must release it with free.
    // When it fails, the raw name is returned instead.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

namespace {

void appendString(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// What a readability check makes of a node: text, a picture, a panel or
// button, or a holder that draws nothing itself.
const char* kindOf(const Node* node, bool isLabel, bool inLabel)
{
    // The order of the tests decides the answer. A TTF label is also a sprite, so the label test
    // has to come before the sprite test, and it also comes before the glyph test so that a TTF
    // label inside a bitmap-font label stays a label.
    if (isLabel) {
        return "label";
    }
    if (inLabel) {
        return "glyph"; // a bitmap-font label's character
    }
    if (dynamic_cast<const engine::MenuItem*>(node)) {
        return "menuItem";
    }
    if (dynamic_cast<const engine::Scale9Sprite*>(node)) {
        return "nineSlice";
    }
    if (dynamic_cast<const engine::LayerColor*>(node)) {
        return "colorLayer";
    }
    if (dynamic_cast<const engine::Sprite*>(node)) {
        return "sprite";
    }
    return "node";
}

// The boxes of the bands of rows of a sprite's picture that hold pixels
// whose alpha is not zero (for a label: its lines), top band first, each as
// wide as its own pixels, in the sprite's own space (points).
std::vector<Rect> inkBands(const engine::Sprite* sprite)
{
    std::vector<Rect> bands;
    const engine::Texture2D* texture = sprite->getTexture();
    const engine::Image* image = texture ? texture->getImage() : nullptr;
    // A region stored turned on its sheet gives no bands, since the row scan below takes picture
    // rows to be sheet rows.
    if (!image || sprite->isTextureRectRotated()) {
        return bands;
    }
    const float scale = texture->getContentScale();
    const Rect& rect = sprite->getTextureRect();
    // The region is in points and the image in pixels. Rounding outwards keeps pixels that are
    // only partly inside: at scale 2 a region from 10.25 to 20.25 becomes columns 20 up to, but
    // not including, 41. The clamps keep the scan inside the image.
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.getMinX() * scale)));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.getMinY() * scale)));
    const int x1 = std::min(image->getWidth(), static_cast<int>(std::ceil(rect.getMaxX() * scale)));
    const int y1 = std::min(image->getHeight(), static_cast<int>(std::ceil(rect.getMaxY() * scale)));
    const auto& pixels = image->getData();
    // Picture rows run top down; the sprite's space runs bottom up.
    const Rect quad = sprite->getQuadRect();
    // Takes pixel edges with right and bottom exclusive. With scale 2, y0 at 0 and a quad from 0
    // to 20, rows 4 to 10 give a top of 18 and a bottom of 15.
    auto toLocal = [&](int left, int top, int right, int bottom) {
        float l = quad.getMinX() + (left - x0) / scale;
        float r = quad.getMinX() + (right - x0) / scale;
        float t = quad.getMaxY() - (top - y0) / scale;
        float b = quad.getMaxY() - (bottom - y0) / scale;
        if (sprite->isFlipX()) {
            // Mirroring swaps the two edges, and the pair holds both new values before either is
            // assigned. In a quad from 0 to 10, edges 1 and 3 become 7 and 9.
            std::tie(l, r) = std::pair(2 * quad.getMidX() - r, 2 * quad.getMidX() - l);
        }
        if (sprite->isFlipY()) {
            std::tie(b, t) = std::pair(2 * quad.getMidY() - t, 2 * quad.getMidY() - b);
        }
        return Rect(l, b, r - l, t - b);
    };
    // A bandTop of -1 means no band is open. The column limits start as an empty range, so the
    // first inked pixel sets both.
    int bandTop = -1, minX = x1, maxX = x0 - 1;
    // Runs one row past the end on purpose. That row reads no pixels and so counts as empty, which
    // closes a band that reaches the last row.
    for (int y = y0; y <= y1; ++y) {
        int rowMin = x1, rowMax = x0 - 1;
        for (int x = x0; y < y1 && x < x1; ++x) {
            // Four bytes a pixel with alpha last. The cast comes first so that the product is
            // worked out in size_t rather than int.
            if (pixels[(static_cast<std::size_t>(y) * image->getWidth() + x) * 4 + 3] != 0) {
                rowMin = std::min(rowMin, x);
                rowMax = std::max(rowMax, x);
            }
        }
        if (rowMax >= rowMin) {
            bandTop = bandTop < 0 ? y : bandTop;
            minX = std::min(minX, rowMin);
            maxX = std::max(maxX, rowMax);
        } else if (bandTop >= 0) {
            // The band ends above row y, the first empty one, and maxX is the last inked column,
            // so one is added to make it an exclusive edge.
            bands.push_back(toLocal(minX, bandTop, maxX + 1, y));
            bandTop = -1;
            minX = x1;
            maxX = x0 - 1;
        }
    }
    return bands;
}

// The box of all of a sprite's pixels whose alpha is not zero, in its own
// space; nullopt when none is.
std::optional<Rect> inkBox(const engine::Sprite* sprite)
{
    std::optional<Rect> all;
    for (const Rect& band : inkBands(sprite)) {
        // The first band starts the box, so no empty rectangle at the origin is ever merged into
        // it.
        all = all ? all->unionWith(band) : band;
    }
    return all;
}

// How opaque a sprite draws the world point: its picture's alpha there times
// its displayed opacity, 0..255.
int alphaAt(const engine::Sprite* sprite, const engine::Point& world)
{
    const engine::Texture2D* texture = sprite->getTexture();
    const engine::Image* image = texture ? texture->getImage() : nullptr;
    if (!image) {
        return 0;
    }
    const engine::Point local = sprite->convertToNodeSpace(world);
    const Rect quad = sprite->getQuadRect();
    // An empty quad is turned away here because its width and height are divisors below.
    if (quad.size.width <= 0 || quad.size.height <= 0 || !quad.containsPoint(local)) {
        return 0;
    }
    // u across and v up the picture as shown, 0..1.
    float u = (local.x - quad.getMinX()) / quad.size.width;
    float v = (local.y - quad.getMinY()) / quad.size.height;
    if (sprite->isFlipX()) {
        u = 1 - u;
    }
    if (sprite->isFlipY()) {
        v = 1 - v;
    }
    const Rect& rect = sprite->getTextureRect();
    const float scale = texture->getContentScale();
    float px = 0, py = 0; // in the sheet, rows top down
    // The region's size is that of the upright picture, so on the sheet it takes up height across
    // and width down. For a 30 by 20 picture at 100, 50 and scale 1, the bottom left corner reads
    // from 100, 50 and the top left from 120, 50.
    if (sprite->isTextureRectRotated()) {
        // Turned clockwise on the sheet: the picture's left edge is the region's top.
        px = (rect.getMinX() + v * rect.size.height) * scale;
        py = (rect.getMinY() + u * rect.size.width) * scale;
    } else {
        px = (rect.getMinX() + u * rect.size.width) * scale;
        py = (rect.getMinY() + (1 - v) * rect.size.height) * scale;
    }
    // A point on the far edge of the quad gives a u or v of 1, which can land one pixel past the
    // image; the clamp brings it back to the last one.
    const int x = std::clamp(static_cast<int>(px), 0, image->getWidth() - 1);
    const int y = std::clamp(static_cast<int>(py), 0, image->getHeight() - 1);
    // Integer arithmetic rounds down: a pixel alpha of 200 under an opacity of 128 gives 100.
    return image->getPixel(x, y).a * sprite->getDisplayedOpacity() / 255;
}

void appendNumber(std::string& out, float value)
{
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no infinities; a degenerate scale gives them
        return;
    }
    char digits[32];
    // Writes the shortest digits that read back as the same float, with a point as the decimal
    // mark whatever the locale. Nothing is terminated, so the end pointer sets the length.
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// `,"key":{...}`, or the bare box for a list without a key.
void appendBox(std::string& out, const char* key, const Rect& box)
{
    if (key) {
        out += ",\"";
        out += key;
        out += "\":";
    }
    out += "{\"x\":";
    appendNumber(out, box.getMinX());
    out += ",\"y\":";
    appendNumber(out, box.getMinY());
    out += ",\"width\":";
    appendNumber(out, box.size.width);
    out += ",\"height\":";
    appendNumber(out, box.size.height);
    out += '}';
}

bool intersects(const Rect& a, const Rect& b)
{
    // Strict comparisons: two boxes that share only an edge do not intersect.
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

} // namespace

SceneQuery::SceneQuery(const Node* root) : SceneQuery(root, screenOfDirector()) {}

SceneQuery::SceneQuery(const Node* root, const Rect& screen) : root_(root), screen_(screen)
{
    // A null root leaves the list empty: the find methods then return nothing and toJson writes
    // null.
    if (root_) {
        // The menu items enclosing the node being walked, outermost first, as indexes into
        // entries_. It is empty again when the walk ends.
        std::vector<std::size_t> items;
        walk(root_, 0, true, items, false);
    }
}

// An empty label gives an empty string, not nullopt. Callers use the difference to tell a label
// from any other node.
std::optional<std::string> SceneQuery::labelText(const Node* node)
{
    if (auto* ttf = dynamic_cast<const engine::LabelTTF*>(node)) {
        return ttf->getString();
    }
    if (auto* bm = dynamic_cast<const engine::LabelBMFont*>(node)) {
        return bm->getString();
    }
    return std::nullopt;
}

// Measures the drawn pixels, not the content size, so blank margins around the text are left out.
// A label with no ink has no box.
std::optional<Rect> SceneQuery::textBox(const Node* node)
{
    if (auto* ttf = dynamic_cast<const engine::LabelTTF*>(node)) {
        auto local = inkBox(ttf);
        if (!local) {
            return std::nullopt;
        }
        return ttf->nodeToWorldTransform().apply(*local);
    }
    if (dynamic_cast<const engine::LabelBMFont*>(node)) {
        // Its characters (or the TTF label it falls back to) are its children.
        std::optional<Rect> all;
        for (const Node* child : node->getChildren()) {
            // The recursion handles a TTF child. A glyph is a plain sprite, for which it returns
            // nullopt, so its ink is measured below instead.
            std::optional<Rect> box = textBox(child);
            if (!box) {
                if (auto* glyph = dynamic_cast<const engine::Sprite*>(child); glyph && child->isVisible()) {
                    if (auto local = inkBox(glyph)) {
                        box = glyph->nodeToWorldTransform().apply(*local);
                    }
                }
            }
            if (box) {
                all = all ? all->unionWith(*box) : *box;
            }
        }
        return all;
    }
    return std::nullopt;
}

// Only a TTF label is split into bands. A bitmap-font label gives a single box around all its
// characters, even if they stand on several lines.
std::vector<Rect> SceneQuery::textLines(const Node* node)
{
    std::vector<Rect> lines;
    if (auto* ttf = dynamic_cast<const engine::LabelTTF*>(node)) {
        const engine::AffineTransform toWorld = ttf->nodeToWorldTransform();
        for (const Rect& band : inkBands(ttf)) {
            lines.push_back(toWorld.apply(band));
        }
    } else if (auto box = textBox(node)) {
        lines.push_back(*box);
    }
    return lines;
}

engine::Color3B SceneQuery::textColor(const Node* node)
{
    // A bitmap-font label keeps this white, so its result is just the displayed tint. A node that
    // is no label returns white untinted.
    engine::Color3B fill = engine::Color3B::white();
    if (auto* ttf = dynamic_cast<const engine::LabelTTF*>(node)) {
        fill = ttf->getFontFillColor();
    } else if (!dynamic_cast<const engine::LabelBMFont*>(node)) {
        return fill;
    }
    const engine::Color3B& tint = node->getDisplayedColor();
    // Multiplies two channels on the 0 to 255 scale, rounding down: 200 with 128 gives 100, and
    // 255 leaves the other value as it is.
    auto mix = [](unsigned char a, unsigned char b) { return static_cast<unsigned char>(a * b / 255); };
    return {mix(fill.r, tint.r), mix(fill.g, tint.g), mix(fill.b, tint.b)};
}

// Adds the node before its children, so a subtree is one unbroken run of entries with greater
// depth. writeJson rebuilds the tree from that.
void SceneQuery::walk(const Node* node, std::size_t depth, bool ancestorsVisible, std::vector<std::size_t>& items,
                      bool inLabel)
{
    const bool visible = ancestorsVisible && node->isVisible();
    auto* item = dynamic_cast<const engine::MenuItem*>(node);
    // Kept as an index, because the recursion adds entries and may move those already stored. For
    // the same reason the reference below lives only in its own block.
    const std::size_t index = entries_.size();
    {
        Entry& e = entries_.emplace_back();
        e.node = node;
        e.depth = depth;
        e.box = worldBox(node);
        e.shown = visible && onScreen(e.box, screen_);
        // The node itself is not on the stack yet, so an outermost item counts as outside any
        // item.
        e.inItem = !items.empty();
        e.text = labelText(node);
        e.kind = kindOf(node, e.text.has_value(), inLabel);
        if (item) {
            e.touchableItem = e.shown && isTouchable(item);
            auto* button = dynamic_cast<const engine::MenuItemSprite*>(item);
            // A button is known by its normal picture. If its normal image is not a sprite, the
            // frame stays empty and the button can be found only by caption or by the frame of an
            // item inside it.
            if (auto* normal = button ? dynamic_cast<const engine::Sprite*>(button->getNormalImage()) : nullptr) {
                e.frame = normal->getPictureName();
            }
            addOnce(e.itemFrames, e.frame);
        } else if (auto* sprite = dynamic_cast<const engine::Sprite*>(node); sprite && !e.text && !inLabel) {
            e.frame = sprite->getPictureName(); // not the glyphs of a bitmap-font label
        }
    }
    // What a visible label or item inside items shows belongs to each of
    // them: a toggle shows the caption of its current choice.
    if (visible) {
        // Visibility is enough here; the caption need not be on the screen itself. Pictures are
        // passed up only from nested items, so a loose sprite on a button does not become one of
        // its frames.
        for (std::size_t owner : items) {
            if (entries_[index].text) {
                addOnce(entries_[owner].itemTexts, *entries_[index].text);
            }
            if (item) {
                addOnce(entries_[owner].itemFrames, entries_[index].frame);
            }
        }
    }

    const bool childInLabel = inLabel || entries_[index].text.has_value();
    if (item) {
        // Pushed only after the node's own entry is filled in and popped after its last child, so
        // neither the item itself nor its later siblings are taken to be inside it.
        items.push_back(index);
    }
    const auto& children = node->getChildren();
    // Relies on the children standing in ascending z order, as this finds only the first that is
    // not negative.
    auto firstAbove = std::find_if(children.begin(), children.end(), [](const Node* c) { return c->getZOrder() >= 0; });
    for (auto it = children.begin(); it != firstAbove; ++it) {
        walk(*it, depth + 1, visible, items, childInLabel);
    }
    // Draw order differs from list order here. A parent with children at z -1 and z 1 is listed as
    // parent, back, front, but their draw indexes are 1, 0 and 2.
    entries_[index].drawIndex = drawn_++;
    for (auto it = firstAbove; it != children.end(); ++it) {
        walk(*it, depth + 1, visible, items, childInLabel);
    }
    if (item) {
        items.pop_back();
    }
}

std::optional<SceneQuery::Match> SceneQuery::findTopmost(const std::string& wanted, bool byText) const
{
    const Entry* best = nullptr;
    for (const Entry& e : entries_) {
        // An entry below the best match so far can't win, so it is skipped before its texts are
        // compared.
        if (!e.shown || (best && best->drawIndex > e.drawIndex)) {
            continue;
        }
        bool match = false;
        // A touchable item answers for everything gathered from inside it, and the match carries
        // the item's box. Other nodes count only outside items, so the caption of a disabled
        // button is not found at all.
        if (e.touchableItem) {
            const auto& shows = byText ? e.itemTexts : e.itemFrames;
            match = std::find(shows.begin(), shows.end(), wanted) != shows.end();
        } else if (!e.inItem && !dynamic_cast<const engine::MenuItem*>(e.node)) {
            match = byText ? (e.text && *e.text == wanted) : (!e.frame.empty() && e.frame == wanted);
        }
        if (match) {
            best = &e;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return Match{best->node, best->box};
}

std::optional<SceneQuery::Match> SceneQuery::findTappableText(const std::string& text) const
{
    return findTopmost(text, true);
}

std::optional<SceneQuery::Match> SceneQuery::findTappableFrame(const std::string& name) const
{
    return findTopmost(name, false);
}

bool SceneQuery::showsText(const std::string& text) const
{
    // Unlike findTappableText this also sees captions inside items, enabled or not, so a true
    // result does not mean the text can be tapped.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.shown && e.text && *e.text == text; });
}

std::vector<SceneQuery::Target> SceneQuery::tappables() const
{
    std::vector<const Entry*> order;
    for (const Entry& e : entries_) {
        if (!e.shown) {
            continue;
        }
        // A touchable item is listed even when it shows nothing, with an empty name. A loose node
        // needs some text or a picture.
        if (e.touchableItem || (!e.inItem && !dynamic_cast<const engine::MenuItem*>(e.node) &&
                                ((e.text && !e.text->empty()) || !e.frame.empty()))) {
            order.push_back(&e);
        }
    }
    // Bottom first, so a caller after the topmost target walks the list from its end.
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->drawIndex < b->drawIndex; });
    std::vector<Target> out;
    for (const Entry* e : order) {
        Target t{Match{e->node, e->box}, {}, Target::Kind::Item};
        if (e->touchableItem) {
            // The first caption found in the item names it; the picture name is used only when
            // there is none.
            t.shows = !e->itemTexts.empty() ? e->itemTexts.front() : e->frame;
        } else if (e->text) {
            t.shows = *e->text;
            t.kind = Target::Kind::Label;
        } else {
            t.shows = e->frame;
            t.kind = Target::Kind::Sprite;
        }
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<std::string> SceneQuery::visibleValues(bool texts) const
{
    std::vector<const Entry*> order;
    for (const Entry& e : entries_) {
        if (e.shown && (texts ? e.text.has_value() : !e.frame.empty())) {
            order.push_back(&e);
        }
    }
    // Topmost first, the reverse of tappables. As addOnce keeps the first of equal values, a
    // repeated one holds the place of its topmost showing.
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->drawIndex > b->drawIndex; });
    std::vector<std::string> out;
    for (const Entry* e : order) {
        addOnce(out, texts ? *e->text : e->frame);
    }
    return out;
}

// Sampled at about a window pixel of a 2x screen (half a point), at most
// 64 x 64 samples however large the box. A sample is covered by a node that
// draws it at half opacity or more, hidden where one draws it (nearly)
// fully opaque.
SceneQuery::Covers SceneQuery::coversOf(const Entry& label) const
{
    Covers result;
    // Needs measure to have run, since that fills in textBox. A label without ink has nothing to
    // cover.
    if (!label.textBox || label.textBox->size.width <= 0 || label.textBox->size.height <= 0) {
        return result;
    }
    const Rect& box = *label.textBox;
    // A box 10.3 points wide gets 21 columns; from 32 points on the count stays at 64 and the
    // samples spread out. At least one sample remains, so the shares never divide by zero.
    const int columns = std::clamp(static_cast<int>(std::ceil(box.size.width * 2)), 1, 64);
    const int rows = std::clamp(static_cast<int>(std::ceil(box.size.height * 2)), 1, 64);
    std::vector<bool> hidden(static_cast<std::size_t>(rows * columns), false);
    for (const Entry& e : entries_) {
        // Only nodes drawn after the label can cover it. Its own characters may be among them, but
        // they are of kind glyph and drop out at the kind test below.
        if (e.drawIndex <= label.drawIndex || !e.shown || e.node->getDisplayedOpacity() == 0 ||
            !intersects(e.box, box)) {
            continue;
        }
        auto* sprite = std::string_view(e.kind) == "sprite" ? dynamic_cast<const engine::Sprite*>(e.node) : nullptr;
        const bool solid = std::string_view(e.kind) == "nineSlice" || std::string_view(e.kind) == "colorLayer";
        if (!sprite && !solid) {
            continue;
        }
        int covered = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // The half puts each sample in the middle of its cell, clear of the box's edges.
                engine::Point p(box.getMinX() + (c + 0.5f) * box.size.width / columns,
                                box.getMinY() + (r + 0.5f) * box.size.height / rows);
                int alpha = 0;
                if (sprite) {
                    alpha = alphaAt(sprite, p);
                } else if (e.box.containsPoint(p)) {
                    // Nine-slices and colour layers are taken as evenly filled over their whole
                    // box, without reading a picture.
                    alpha = e.node->getDisplayedOpacity();
                }
                // An alpha of 200 covers the sample but does not hide it. Layers are judged one by
                // one, so two half-opaque nodes don't add up to a hidden sample, and one hidden
                // twice still counts once.
                covered += alpha >= 128 ? 1 : 0;
                if (alpha >= 250) {
                    hidden[static_cast<std::size_t>(r * columns + c)] = true;
                }
            }
        }
        if (covered > 0) {
            result.covers.push_back(
                {e.drawIndex, static_cast<float>(covered) / static_cast<float>(rows * columns)});
        }
    }
    result.hiddenShare = static_cast<float>(std::count(hidden.begin(), hidden.end(), true)) /
                         static_cast<float>(hidden.size());
    return result;
}

// Only the dump needs them, and reading pictures costs more than the
// rest of a query: they are measured when the tree is written.
void SceneQuery::measure() const
{
    if (measured_) {
        return;
    }
    // Set once and not cleared here, so a second dump reuses these measurements even if the nodes
    // have changed since.
    measured_ = true;
    // A city shows the same few pictures on thousands of cells: each is read once.
    using InkKey = std::tuple<const void*, float, float, float, float, bool, bool>;
    // The stored boxes are in the sprite's own space, so sprites at different places can share
    // one; each applies its own transform afterwards. A picture without ink is remembered too.
    std::map<InkKey, std::optional<Rect>> inkBoxes;
    for (Entry& e : entries_) {
        // Labels are measured whether shown or not, while other sprites are measured only when
        // shown.
        if (e.text) {
            e.textBox = textBox(e.node);
            e.textLines = textLines(e.node);
        } else if (auto* sprite = dynamic_cast<const engine::Sprite*>(e.node);
                   sprite && std::string_view(e.kind) == "sprite" && e.shown) {
            const Rect& r = sprite->getTextureRect();
            const InkKey key{sprite->getTexture(), r.getMinX(), r.getMinY(), r.size.width, r.size.height,
                             sprite->isFlipX(), sprite->isFlipY()};
            auto found = inkBoxes.find(key);
            if (found == inkBoxes.end()) {
                found = inkBoxes.emplace(key, inkBox(sprite)).first;
            }
            if (found->second) {
                e.inkBox = sprite->nodeToWorldTransform().apply(*found->second);
            }
        }
    }
}

std::string SceneQuery::toJson() const
{
    // Has to come before writing: the ink boxes, text lines and covers in the output all depend on
    // it.
    measure();
    std::string out;
    std::size_t next = 0;
    if (entries_.empty()) {
        return "null\n";
    }
    writeJson(out, next);
    out += '\n';
    return out;
}

void SceneQuery::writeJson(std::string& out, std::size_t& next) const
{
    // The cursor is shared by the whole recursion, and each call moves it past its node and all
    // that node's descendants.
    const Entry& e = entries_[next++];
    const Node* n = e.node;
    out += "{\"class\":";
    appendString(out, className(n));
    out += ",\"tag\":" + std::to_string(n->getTag());
    out += ",\"z\":" + std::to_string(n->getZOrder());
    out += n->isVisible() ? ",\"visible\":true" : ",\"visible\":false";
    out += e.shown ? ",\"shown\":true" : ",\"shown\":false";
    appendBox(out, "box", e.box);
    if (e.inkBox) {
        appendBox(out, "inkBox", *e.inkBox);
    }
    out += ",\"kind\":";
    appendString(out, e.kind);
    out += ",\"order\":" + std::to_string(e.drawIndex);
    out += ",\"opacity\":" + std::to_string(n->getDisplayedOpacity());
    if (e.text) {
        out += ",\"text\":";
        appendString(out, *e.text);
        const engine::Color3B colour = textColor(n);
        out += ",\"textColor\":{\"r\":" + std::to_string(colour.r) + ",\"g\":" + std::to_string(colour.g) +
               ",\"b\":" + std::to_string(colour.b) + '}';
        if (e.textBox) {
            appendBox(out, "textBox", *e.textBox);
        }
        out += ",\"textLines\":[";
        for (std::size_t i = 0; i < e.textLines.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            appendBox(out, nullptr, e.textLines[i]);
        }
        out += ']';
        // Covers are worked out only for shown labels, as each one is sampled against the whole
        // list.
        if (e.shown) {
            const Covers covers = coversOf(e);
            out += ",\"hiddenShare\":";
            appendNumber(out, covers.hiddenShare);
            out += ",\"coveredBy\":[";
            bool firstCover = true;
            for (const Cover& c : covers.covers) {
                out += firstCover ? "{\"order\":" : ",{\"order\":";
                firstCover = false;
                // Names the covering node by its draw index, the same number that node writes as
                // its own order, so a reader of the dump can look it up.
                out += std::to_string(c.drawIndex) + ",\"share\":";
                appendNumber(out, c.share);
                out += '}';
            }
            out += ']';
        }
    }
    // Taken from the node rather than the entry's frame, so a button's picture appears on the
    // sprite that draws it, and bitmap-font glyphs can have one too.
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(n); sprite && !sprite->getPictureName().empty()) {
        out += ",\"frame\":";
        appendString(out, sprite->getPictureName());
    }
    out += ",\"children\":[";
    bool first = true;
    // Each call uses up a whole subtree, so the next deeper entry is a direct child. With depths
    // 0, 1, 2, 1 the root writes the second entry, which takes the third, and then goes on with
    // the fourth.
    while (next < entries_.size() && entries_[next].depth > e.depth) {
        if (!first) {
            out += ',';
        }
        first = false;
        writeJson(out, next);
    }
    out += "]}";
}

} // namespace app
