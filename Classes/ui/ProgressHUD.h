#pragma once

#include "ui/ProgressHUDMode.h"

#include "engine/scene/Node.h"

#include <string>

namespace engine {
class LabelTTF;
class Sprite;
} // namespace engine

// A busy panel at the centre of the window: a dark rounded square, a
// spinning wheel and a line of text (or any content node) under it.
class ProgressHUD : public engine::Node {
public:
    static constexpr const char* BACKGROUND_IMAGE = "white-square-md.png";
    static constexpr const char* SPINNER_IMAGE = "big_spinner.png";

    static ProgressHUD* create();
    static ProgressHUD* create(const std::string& text);
    static ProgressHUD* create(engine::Node* content);

    // The HUD on the running scene, made and added when there is none.
    static ProgressHUD* getHUD();
    static ProgressHUD* HUDForNode(engine::Node* node);
    // Hides every HUD child of the node at once; returns how many there were.
    static int hideAllHUDs(engine::Node* node, bool animated);

    using engine::Node::init;
    virtual bool init(const std::string& text);
    virtual bool init(engine::Node* content);

    void setLabelText(const std::string& text);
    void setMode(int mode);
    int getMode() const { return mode_; }
    void hide(float delay);

    engine::LabelTTF* getLabel() const { return label_; }
    engine::Sprite* getSpinner() const { return spinner_; }

private:
    ProgressHUD() = default;

    engine::LabelTTF* label_ = nullptr; // children
    engine::Sprite* spinner_ = nullptr;
    int mode_ = ProgressHUDModeIndeterminate;
};
