#include "city/LandscapeRows.h"

#include "city/BuildConfirmation.h"
#include "city/NoSwallowMenu.h"
#include "engine/menu/Menu.h"
#include "engine/scene/Director.h"
#include "engine/menu/MenuItemSprite.h"
#include "shell/MainGameLayer.h"
#include "shell/PixelatedLabel.h"
#include "shell/PixelatedSprite.h"
#include "shell/PopupUIBase.h"
#include "shell/TextColours.h"
#include "state/Constants.h"

namespace landscaperows {

namespace {

const engine::Color3B kFrameTint(158, 208, 9);
const engine::Point kTitleOffset(0, 180);
const engine::Point kListOffset(1, -240);
const engine::Point kHintOffset(2, -120);
const engine::Point kLabelPosition(105, 20);

} // namespace

void addFrame(PopupUIBase* popup, const std::string& title)
{
    const engine::Point centre = popup->getCenter();
    if (engine::Sprite* frame = PixelatedSprite::createWithSpriteFrameName("AddStructure_Frame.png")) {
        frame->setColor(kFrameTint);
        frame->setPosition(centre);
        popup->addChild(frame, kFrameZ);
    }
    PixelatedLabel* label = PixelatedLabel::create(title, constants::STD_FONT(), kLabelSize);
    label->setPosition(centre + kTitleOffset);
    popup->addChild(label, kTitleZ);
}

engine::Menu* addListMenu(PopupUIBase* popup, int z)
{
    engine::Menu* menu = NoSwallowMenu::create();
    menu->setPosition(popup->getCenter() + kListOffset);
    popup->addChild(menu, z);
    return menu;
}

engine::Node* addHint(PopupUIBase* popup, const std::string& text, int tag, int z)
{
    PixelatedLabel* hint = PixelatedLabel::create(text, constants::STD_FONT(), 12, engine::Size(200, 50),
                                                  engine::TextHAlignment::Center);
    textcolour::mute(hint);
    hint->setPosition(popup->getCenter() + kHintOffset);
    popup->addChild(hint, z, tag);
    return hint;
}

engine::MenuItem* makeRow(const engine::MenuCallback& action, const engine::Color3B& tint, const std::string& label,
                          int labelTag, bool unscaledLabel)
{
    engine::MenuItemSprite* row =
        engine::MenuItemSprite::create(PixelatedSprite::createWithSpriteFrameName("AddStructure_CategoryButton.png"),
                                       PixelatedSprite::createWithSpriteFrameName("AddStructureCatBtnPres.png"), action);
    for (engine::Node* image : {row->getNormalImage(), row->getSelectedImage()}) {
        if (image) {
            image->setColor(tint);
        }
    }
    PixelatedLabel* text = PixelatedLabel::create(label, constants::STD_FONT(), kLabelSize);
    text->setPosition(kLabelPosition);
    if (unscaledLabel) {
        text->setScale(1.0f / engine::Director::getInstance()->getContentScaleFactor());
    }
    row->addChild(text, 1, labelTag);
    return row;
}

bool openConfirmation(PopupUIBase* opener, int itemId, int kind)
{
    MainGameLayer* city = MainGameLayer::mainGameLayer();
    BuildConfirmation* confirmation = BuildConfirmation::createPopup(4, true, city, itemId, kind);
    if (!confirmation) {
        return false;
    }
    engine::Node* parent = city ? static_cast<engine::Node*>(city) : opener->getParent();
    if (parent) {
        parent->addChild(confirmation, MainGameLayer::kPopupZ, MainGameLayer::kSecondLevelTag);
    }
    opener->setVisible(false);
    return true;
}

} // namespace landscaperows
