/*
 * Fills a layer's content rectangle with one colour. initWithColor splits the given colour into
 * the node's own colour and opacity, and draw reads back the displayed values, so a tint or fade
 * cascading from a parent reaches the fill too.
 */
#include "engine/scene/LayerColor.h"

#include "engine/scene/Director.h"

namespace engine {

LayerColor* LayerColor::create()
{
    return createWith(&LayerColor::init);
}

LayerColor* LayerColor::create(const Color4B& color)
{
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    // Not yet in the autorelease pool, so a failed layer is deleted directly.
    delete layer;
    return nullptr;
}

bool LayerColor::init()
{
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Has to follow Layer::init, which sets the size to the window's.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width)
{
    setContentSize(Size(width, getContentSize().height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(getContentSize().width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer& renderer)
{
    // The rectangle starts at the local origin because visit has already pushed this node's
    // transform.
    const Size& size = getContentSize();
    renderer.drawSolidQuad(Quad::fromRect(Rect(0, 0, size.width, size.height)),
                           Color4B(getDisplayedColor(), getDisplayedOpacity()), blend_);
}

} // namespace engine
