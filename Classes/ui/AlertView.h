#pragma once

#include "engine/menu/MenuItem.h"
#include "engine/scene/Layer.h"

#include <string>

namespace engine {
class Menu;
class Scale9Sprite;
class Sprite;
} // namespace engine

// A modal alert: a dimmed backdrop, a nine-slice body with a title, a
// message and one or two buttons, each running a selector on a target. While
// shown it swallows every touch outside its buttons. It removes itself once a
// button's selector has run; it has no timeout and no back-key handling.
class AlertView : public engine::Layer {
public:
    static constexpr const char* BODY_IMAGE_FILE = "BusinessBg.png";
    static constexpr const char* BUTTON_UP_IMAGE_FILE = "Special Building Button2 centred.png";
    static constexpr const char* BUTTON_DOWN_IMAGE_FILE = "Special Building Button2 centred.png";
    static constexpr const char* BACKDROP_IMAGE_FILE = "blank.png";
    // Above every menu; the buttons answer one step before the alert.
    static constexpr int kHandlerPriority = -130;
    static constexpr int kZOrder = 2147483547;

    // Selectors are called with the target (not retained: the screen that
    // shows the alert); an empty selector is skipped.
    static AlertView* create(const std::string& title, const std::string& message, const std::string& firstButton,
                             const std::string& secondButton, engine::Ref* target,
                             const engine::MenuCallback& firstSelector, const engine::MenuCallback& secondSelector);
    static AlertView* create(const std::string& title, const std::string& message, const std::string& button,
                             engine::Ref* target, const engine::MenuCallback& selector);
    template <typename T>
    static AlertView* create(const std::string& title, const std::string& message, const std::string& firstButton,
                             const std::string& secondButton, T* target, void (T::*firstSelector)(engine::Ref*),
                             void (T::*secondSelector)(engine::Ref*))
    {
        return create(title, message, firstButton, secondButton, target, selectorOf(target, firstSelector),
                      selectorOf(target, secondSelector));
    }
    template <typename T>
    static AlertView* create(const std::string& title, const std::string& message, const std::string& button,
                             T* target, void (T::*selector)(engine::Ref*))
    {
        return create(title, message, button, target, selectorOf(target, selector));
    }

    ~AlertView() override;
    virtual bool initWithTitle(const std::string& title, const std::string& message, const std::string& firstButton,
                               const std::string& secondButton, engine::Ref* target,
                               const engine::MenuCallback& firstSelector, const engine::MenuCallback& secondSelector);

    void button1Callback(engine::Ref* sender);
    void button2Callback(engine::Ref* sender);
    void cleanUpCallback();

    virtual int getHandlerPriority() const { return kHandlerPriority; }
    void setMenuPriority();
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void setBackgroundSpriteColor(const engine::Color3B& colour);
    // Kept for the caller (retained), not used by the alert.
    void setObject(engine::Ref* object);
    engine::Ref* getObject() const { return object_; }

    engine::Scale9Sprite* getBody() const { return body_; }
    engine::Menu* getButtonMenu() const { return buttonMenu_; }
    engine::Sprite* getBackdrop() const { return backdrop_; }

protected:
    // Allocates an alert of type A, runs its initialisation and hands it
    // back autoreleased, or null.
    template <typename A>
    static A* createAs(const std::string& title, const std::string& message, const std::string& firstButton,
                       const std::string& secondButton, engine::Ref* target, const engine::MenuCallback& firstSelector,
                       const engine::MenuCallback& secondSelector)
    {
        A* alert = new A();
        if (!alert->initWithTitle(title, message, firstButton, secondButton, target, firstSelector, secondSelector)) {
            delete alert;
            return nullptr;
        }
        alert->autorelease();
        return alert;
    }
    template <typename T>
    static engine::MenuCallback selectorOf(T* target, void (T::*selector)(engine::Ref*))
    {
        return selector ? engine::menuCallback(target, selector) : engine::MenuCallback();
    }

private:
    void runSelector(const engine::MenuCallback& selector);

    engine::Scale9Sprite* body_ = nullptr; // children
    engine::Menu* buttonMenu_ = nullptr;
    engine::Sprite* backdrop_ = nullptr;
    engine::Ref* target_ = nullptr;
    engine::MenuCallback firstSelector_;
    engine::MenuCallback secondSelector_;
    engine::Ref* object_ = nullptr;
};
