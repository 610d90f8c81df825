#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {
class LabelTTF;
class Menu;
class MenuItem;
class Scale9Sprite;
} // namespace engine

class ActionSheetDelegate;

// An in-game panel of buttons under a title. Each button is tagged with its
// index in the order added; a tap reports that index to the delegate. The
// sheet does not close itself.
//
// Up to five buttons stand in one column; six or more in two columns, with
// the body sized around them and the title above.
class ActionSheet : public engine::Node {
public:
    static constexpr const char* BUTTON_IMAGE = "Special Building Button2 centred.png";
    static constexpr const char* BODY_IMAGE = "BusinessBg.png";
    static constexpr int SINGLE_COLUMN_MAX = 5;

    static ActionSheet* create(const std::string& font, float size);
    static ActionSheet* createWithTitles(const std::vector<std::string>& titles, const std::string& title,
                                         const std::string& font, float size);

    virtual ActionSheetDelegate* getDelegate() const { return delegate_; }
    virtual void setDelegate(ActionSheetDelegate* delegate) { delegate_ = delegate; }
    virtual const std::string& getMainTitle() const { return mainTitle_; }
    virtual void setMainTitle(const std::string& title) { mainTitle_ = title; }
    virtual bool initWithFont(const std::string& font, float size);
    virtual bool initWithTitle(const std::string& title, const std::string& font, float size);
    virtual bool initWithTitles(const std::vector<std::string>& titles, const std::string& title,
                                const std::string& font, float size);
    virtual bool initWithMenuItems(const std::vector<engine::MenuItem*>& items, const std::string& title,
                                   const std::string& font, float size);
    // "Helvetica" at 12, no title.
    bool init() override;

    engine::MenuItem* makeButton(const std::string& text, const std::string& font, float size);
    void addButton(engine::MenuItem* item);
    void addButton(const std::string& text);
    // Up to the first missing item.
    void addButtons(const std::vector<engine::MenuItem*>& items);
    void addButtons(const std::vector<std::string>& texts);
    void didButtonTap(engine::Ref* item);
    void setBackgroundSpriteColor(const engine::Color3B& colour);
    void arrangeButtons();

    engine::Menu* getMenu() const { return menu_; }
    engine::Scale9Sprite* getBody() const { return body_; }
    engine::LabelTTF* getTitleLabel() const { return titleLabel_; }

protected:
    ActionSheet() = default;

private:
    engine::Menu* menu_ = nullptr; // children
    engine::Scale9Sprite* body_ = nullptr;
    engine::LabelTTF* titleLabel_ = nullptr;
    int buttonCounter_ = 0;
    ActionSheetDelegate* delegate_ = nullptr;
    std::string mainTitle_;
};
