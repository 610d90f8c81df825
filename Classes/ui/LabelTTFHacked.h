#pragma once

#include "engine/render/LabelTTF.h"

#include <string>

// The TTF label the game's own text labels grow from. The engine's label
// already keeps its text-definition and texture-update steps virtual, so
// this adds only the constructors of its own type and opens the definition
// step to callers (what a subclass renders is then visible from outside).
class LabelTTFHacked : public engine::LabelTTF {
public:
    static LabelTTFHacked* create();
    // No box, left and top.
    static LabelTTFHacked* create(const std::string& text, const std::string& fontName, float fontSize);
    // Top.
    static LabelTTFHacked* create(const std::string& text, const std::string& fontName, float fontSize,
                                  const engine::Size& dimensions, engine::TextHAlignment hAlignment);
    static LabelTTFHacked* create(const std::string& text, const std::string& fontName, float fontSize,
                                  const engine::Size& dimensions, engine::TextHAlignment hAlignment,
                                  engine::TextVAlignment vAlignment);
    static LabelTTFHacked* createWithFontDefinition(const std::string& text,
                                                    const engine::FontDefinition& definition);

    // The font definition the label renders from; with `adjust`, sized for
    // the screen.
    engine::FontDefinition _prepareTextDefinition(bool adjust) override;
};
