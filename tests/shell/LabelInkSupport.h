#pragma once

// What a label puts on the screen, as a player sees it: the screen is drawn
// once with the label and once without it (no time passes between), and
// the pixels that differ are its ink; the same pixels of the drawing
// without it are what lies behind. The text's colour is the label's fill
// colour under its tint, laid over what is behind at its opacity. The
// contrast is that of WCAG 2 (relative luminance) between the two, taken at
// the fiftieth of the ink pixels from the worst, so that a pixel or two
// over an edge of the art neither pass nor fail a label.

#include "shell/OffscreenShotSupport.h"

#include "engine/render/LabelTTF.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shottest {

inline double relativeLuminance(const engine::Color4B& c)
{
    auto linear = [](std::uint8_t channel) {
        const double v = channel / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

inline double contrastRatio(const engine::Color4B& a, const engine::Color4B& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The running scene drawn as the next frame would draw it, without a step.
inline engine::Image* drawNow(engine::Director& director, engine::SdlRenderer& renderer)
{
    engine::Renderer::FrameInfo frame;
    frame.framePixels = director.getFrameSize();
    frame.designToPixels = director.designToPixelsTransform();
    frame.clearColor = {0, 0, 0, 255};
    renderer.beginFrame(frame);
    if (engine::Scene* scene = director.getRunningScene()) {
        scene->visit(renderer);
    }
    renderer.endFrame();
    return renderer.readPixels();
}

struct Ink {
    int pixels = 0;
    // Bounds of the ink in design points (origin bottom left).
    int left = 0, bottom = 0, right = -1, top = -1;
    engine::Color4B colour{0, 0, 0, 255}; // the text's, its opacity in alpha
    double contrast = 1;

    engine::Rect box() const
    {
        return {static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right - left + 1),
                static_cast<float>(top - bottom + 1)};
    }
};

// The label's text colour as drawn: its fill under its displayed tint.
inline engine::Color4B textColourOf(engine::Node* node)
{
    engine::Color3B fill{255, 255, 255};
    if (auto* label = dynamic_cast<engine::LabelTTF*>(node)) {
        fill = label->getFontFillColor();
    }
    const engine::Color3B tint = node->getDisplayedColor();
    auto channel = [](int a, int b) { return static_cast<std::uint8_t>(a * b / 255); };
    return {channel(fill.r, tint.r), channel(fill.g, tint.g), channel(fill.b, tint.b), node->getDisplayedOpacity()};
}

// The ink of several nodes drawn together (a figure of parts); the text
// colour is that of the first.
inline Ink inkOf(engine::Director& director, engine::SdlRenderer& renderer, const std::vector<engine::Node*>& nodes)
{
    Ink ink;
    if (nodes.empty()) {
        return ink;
    }
    std::vector<bool> wasVisible;
    for (engine::Node* node : nodes) {
        wasVisible.push_back(node->isVisible());
        node->setVisible(true);
    }
    engine::Image* with = drawNow(director, renderer);
    for (engine::Node* node : nodes) {
        node->setVisible(false);
    }
    engine::Image* without = drawNow(director, renderer);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->setVisible(wasVisible[i]);
    }
    if (!with || !without) {
        return ink;
    }
    const engine::Color4B text = textColourOf(nodes.front());
    ink.colour = text;
    std::vector<double> ratios;
    for (int y = 0; y < without->getHeight(); ++y) {
        for (int x = 0; x < without->getWidth(); ++x) {
            const engine::Color4B a = with->getPixel(x, y);
            const engine::Color4B b = without->getPixel(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) {
                continue;
            }
            const int designY = without->getHeight() - 1 - y;
            if (ink.pixels++ == 0) {
                ink.left = ink.right = x;
                ink.bottom = ink.top = designY;
            }
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::min(ink.bottom, designY);
            ink.top = std::max(ink.top, designY);
            auto over = [&](int t, int under) {
                return static_cast<std::uint8_t>((t * text.a + under * (255 - text.a)) / 255);
            };
            ratios.push_back(contrastRatio({over(text.r, b.r), over(text.g, b.g), over(text.b, b.b), 255}, b));
        }
    }
    if (ratios.empty()) {
        return ink;
    }
    std::sort(ratios.begin(), ratios.end());
    ink.contrast = ratios[ratios.size() / 50];
    return ink;
}

inline Ink inkOf(engine::Director& director, engine::SdlRenderer& renderer, engine::Node* node)
{
    return inkOf(director, renderer, std::vector<engine::Node*>{node});
}

// Every shown label under `root` with a text to read, in drawing order.
inline void shownLabels(engine::Node* root, std::vector<engine::LabelTTF*>& out)
{
    if (!root->isVisible()) {
        return;
    }
    if (auto* label = dynamic_cast<engine::LabelTTF*>(root);
        label && label->getString().find_first_not_of(" \n\t") != std::string::npos) {
        out.push_back(label);
    }
    for (engine::Node* child : root->getChildren()) {
        shownLabels(child, out);
    }
}

// "TEXT: ratio" for each shown label under `root` whose ink reads below
// WCAG AA (4.5:1) or leaves no ink at all; empty when all read. Labels the
// screen draws at one of `exemptOpacities` are left out: the captions of
// buttons that are off and faint watermarks, which WCAG does not ask to
// stand out.
inline std::vector<std::string> unreadableLabels(engine::Director& director, engine::SdlRenderer& renderer,
                                                 engine::Node* root, std::vector<int> exemptOpacities = {})
{
    constexpr double kLeast = 4.5;
    std::vector<engine::LabelTTF*> labels;
    shownLabels(root, labels);
    std::vector<std::string> out;
    for (engine::LabelTTF* label : labels) {
        if (std::find(exemptOpacities.begin(), exemptOpacities.end(), label->getOpacity()) != exemptOpacities.end()) {
            continue;
        }
        const Ink ink = inkOf(director, renderer, label);
        const engine::Rect box = label->nodeToWorldTransform().apply(
            engine::Rect(engine::Point(), label->getContentSize()));
        const engine::Rect screen(0, 0, 320, 480);
        if (!box.intersectsRect(screen)) {
            continue;
        }
        if (ink.pixels == 0 || ink.contrast < kLeast) {
            out.push_back(label->getString() + ": " + std::to_string(ink.contrast));
        }
    }
    return out;
}

// What a fixture drawn off screen (with `renderer`) reads of its screen.
template <class Fixture>
class InkReading : public Fixture {
protected:
    Ink ink(engine::Node* node) { return inkOf(this->director(), *this->renderer, node); }
    Ink ink(const std::vector<engine::Node*>& nodes) { return inkOf(this->director(), *this->renderer, nodes); }
    std::vector<std::string> unreadable(engine::Node* root, std::vector<int> exemptOpacities = {})
    {
        return unreadableLabels(this->director(), *this->renderer, root, std::move(exemptOpacities));
    }
    // The screen as it stands, kept when $GF_KEEP_SHOTS names a folder.
    void keepShot(const std::string& name) { kept(drawNow(this->director(), *this->renderer), name); }
};

} // namespace shottest
