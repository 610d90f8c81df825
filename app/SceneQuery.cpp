#include "SceneQuery.h"

#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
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
    auto* menu = dynamic_cast<const engine::Menu*>(item->getParent());
    if (!item->isEnabled() || !menu || !menu->isEnabled()) {
        return false;
    }
    const auto& touches = engine::Director::getInstance()->getTouchDispatcher();
    if (touches.isRegistered(menu)) {
        return true;
    }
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
    if (!value.empty() && std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

std::string className(const Node* node)
{
    const char* mangled = typeid(*node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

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

void appendNumber(std::string& out, float value)
{
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no infinities; a degenerate scale gives them
        return;
    }
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

} // namespace

SceneQuery::SceneQuery(const Node* root) : SceneQuery(root, screenOfDirector()) {}

SceneQuery::SceneQuery(const Node* root, const Rect& screen) : root_(root), screen_(screen)
{
    if (root_) {
        std::vector<std::size_t> items;
        walk(root_, 0, true, items, false);
    }
}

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

void SceneQuery::walk(const Node* node, std::size_t depth, bool ancestorsVisible, std::vector<std::size_t>& items,
                      bool inLabel)
{
    const bool visible = ancestorsVisible && node->isVisible();
    auto* item = dynamic_cast<const engine::MenuItem*>(node);
    const std::size_t index = entries_.size();
    {
        Entry& e = entries_.emplace_back();
        e.node = node;
        e.depth = depth;
        e.box = worldBox(node);
        e.shown = visible && onScreen(e.box, screen_);
        e.inItem = !items.empty();
        e.text = labelText(node);
        if (item) {
            e.touchableItem = e.shown && isTouchable(item);
            auto* button = dynamic_cast<const engine::MenuItemSprite*>(item);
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
        items.push_back(index);
    }
    const auto& children = node->getChildren();
    auto firstAbove = std::find_if(children.begin(), children.end(), [](const Node* c) { return c->getZOrder() >= 0; });
    for (auto it = children.begin(); it != firstAbove; ++it) {
        walk(*it, depth + 1, visible, items, childInLabel);
    }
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
        if (!e.shown || (best && best->drawIndex > e.drawIndex)) {
            continue;
        }
        bool match = false;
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
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.shown && e.text && *e.text == text; });
}

std::vector<std::string> SceneQuery::visibleValues(bool texts) const
{
    std::vector<const Entry*> order;
    for (const Entry& e : entries_) {
        if (e.shown && (texts ? e.text.has_value() : !e.frame.empty())) {
            order.push_back(&e);
        }
    }
    std::sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) { return a->drawIndex > b->drawIndex; });
    std::vector<std::string> out;
    for (const Entry* e : order) {
        addOnce(out, texts ? *e->text : e->frame);
    }
    return out;
}

std::string SceneQuery::toJson() const
{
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
    const Entry& e = entries_[next++];
    const Node* n = e.node;
    out += "{\"class\":";
    appendString(out, className(n));
    out += ",\"tag\":" + std::to_string(n->getTag());
    out += ",\"z\":" + std::to_string(n->getZOrder());
    out += n->isVisible() ? ",\"visible\":true" : ",\"visible\":false";
    out += e.shown ? ",\"shown\":true" : ",\"shown\":false";
    out += ",\"box\":{\"x\":";
    appendNumber(out, e.box.getMinX());
    out += ",\"y\":";
    appendNumber(out, e.box.getMinY());
    out += ",\"width\":";
    appendNumber(out, e.box.size.width);
    out += ",\"height\":";
    appendNumber(out, e.box.size.height);
    out += '}';
    if (e.text) {
        out += ",\"text\":";
        appendString(out, *e.text);
    }
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(n); sprite && !sprite->getPictureName().empty()) {
        out += ",\"frame\":";
        appendString(out, sprite->getPictureName());
    }
    out += ",\"children\":[";
    bool first = true;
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
