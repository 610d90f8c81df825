/*
 * Shows a small engine test screen with a patch of tiles, a turning sprite and two buttons. init
 * loads the sprite sheet, then builds the picture in layers, from the backdrop at -1 up to the
 * texts and menu at 30, with room for the popup at 40. One button counts taps in counter_; the
 * other opens a DemoPopup with this scene as its delegate. The menu is off while that popup is
 * open, and didClosePopupUI turns it back on.
 */
#include "DemoScene.h"

#include "DemoPopup.h"

#include "engine/actions/Actions.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "ui/BackButtonHandler.h"
#include "state/SharedData.h"

#include <string>

namespace app {

namespace {

const char* const kFont = "fonts/04b03.ttf";

engine::MenuItemSprite* captionedButton(const std::string& text, const engine::MenuCallback& action, int tag)
{
    using namespace engine;
    auto* normal = Sprite::createWithSpriteFrameName("button_normal.png");
    auto* selected = Sprite::createWithSpriteFrameName("button_selected.png");
    auto* button = MenuItemSprite::create(normal, selected, action);
    auto* caption = LabelTTF::create(text, kFont, 12);
    caption->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    button->addChild(caption);
    button->setTag(tag);
    return button;
}

} // namespace

DemoScene* DemoScene::create()
{
    auto* scene = new DemoScene();
    if (scene->init()) {
        // Handed to the autorelease pool only once init has succeeded; a failed scene is in no
        // pool yet and so is deleted directly.
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool DemoScene::init()
{
    if (!Scene::init()) {
        return false;
    }
    using namespace engine;
    Size win = Director::getInstance()->getWinSize();
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("demo_sheet.plist");

    addChild(LayerColor::create(Color4B(24, 32, 64, 255)), -1);

    // A small diamond of ground tiles around the middle of the screen.
    const char* tiles[] = {"tile_grass.png", "tile_road.png", "tile_water.png", "tile_sand.png"};
    for (int gy = 0; gy < 3; ++gy) {
        for (int gx = 0; gx < 3; ++gx) {
            auto* tile = Sprite::createWithSpriteFrameName(tiles[(gx + gy) % 4]);
            // A step of gx goes 32 right and 16 up, one of gy 32 left and 16 up, which gives the
            // diamond. The lowest tile, (0, 0), gets z 10 and the highest, (2, 2), z 6, so nearer
            // tiles cover those behind.
            tile->setPosition(win.width / 2 + 32 * (gx - gy), win.height / 2 - 40 + 16 * (gx + gy));
            addChild(tile, 10 - gx - gy);
        }
    }

    auto* glimmer = Sprite::createWithSpriteFrameName("glimmer_0.png");
    glimmer->setPosition(win.width / 2, win.height / 2 + 60);
    glimmer->setScale(2);
    glimmer->runAction(RepeatForever::create(RotateBy::create(3, 360)));
    addChild(glimmer, 20);

    auto* title = LabelTTF::create("GLIMMERFOLK", kFont, 24);
    title->setPosition(win.width / 2, win.height - 60);
    title->setColor(Color3B(255, 230, 120));
    addChild(title, 30);

    counter_ = LabelTTF::create("TAP THE BUTTON", kFont, 12);
    counter_->setPosition(win.width / 2, 150);
    addChild(counter_, 30, kCounterTag);

    auto* button = captionedButton("HELLO", [this](Ref*) { onButton(); }, kButtonTag);
    auto* widgets = captionedButton("WIDGETS", [this](Ref*) { onWidgets(); }, kWidgetsTag);
    // Relative to the menu, so this button lies 45 below HELLO, at a height of 55.
    widgets->setPosition(0, -45);
    // HELLO last, so that it is the topmost of the two pictures alike.
    menu_ = Menu::create({widgets, button});
    menu_->setPosition(win.width / 2, 100);
    addChild(menu_, 30);

    // Popups and banners take the back key through the handler, which hears
    // it only as part of the running scene.
    addChild(Quillmarsh::BackButtonHandler::instance());
    return true;
}

void DemoScene::onButton()
{
    using namespace engine;
    ++taps_;
    counter_->setString("TAPS: " + std::to_string(taps_));
    // A tap during the last pop stops it and starts again from normal size; otherwise two actions
    // would set the scale at once.
    counter_->stopActionByTag(1);
    counter_->setScale(1);
    auto* pop = Sequence::create(ScaleTo::create(0.1f, 1.5f), EaseBounceOut::create(ScaleTo::create(0.3f, 1.0f)));
    pop->setTag(1);
    counter_->runAction(pop);
}

void DemoScene::onWidgets()
{
    // The demo has no city and so no tutorial, during which popups go without
    // their buttons.
    SharedData::getInstance()->setTutorialBOOL(false);
    if (DemoPopup* popup = DemoPopup::createPopup(DemoPopup::kType, false, this)) {
        // Done only when a popup exists, as its closing is what turns the menu back on.
        menu_->setEnabled(false);
        addChild(popup, 40, kPopupTag);
    }
}

void DemoScene::didClosePopupUI()
{
    menu_->setEnabled(true);
    // taps_ is kept, so after 3 taps and a showcase the next tap reads "TAPS: 4".
    counter_->setString("SHOWCASE CLOSED");
}

} // namespace app
