#pragma once

// Popups and banners tested over a bare running scene that carries the
// back-key handler, as the city screen does, with the tutorial over and a
// silent audio backend that remembers what was played.

#include "shell/ShellTestSupport.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/LabelTTF.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/SilentAudio.h"
#include "ui/BackButtonHandler.h"
#include "state/SharedData.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace popuptest {

class PopupTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        auto silent = std::make_unique<engine::SilentAudio>();
        audio = silent.get();
        engine::AudioEngine::setInstance(std::move(silent));
        SharedData::getInstance()->setTutorialBOOL(false);
        scene->addChild(Quillmarsh::BackButtonHandler::instance());
        step();
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        Quillmarsh::BackButtonHandler::resetForTesting();
        engine::AudioEngine::setInstance(nullptr);
        audio = nullptr;
    }

    long timesPlayed(const std::string& sound) const
    {
        const auto& played = audio->effectsPlayed();
        return std::count(played.begin(), played.end(), sound);
    }

    // Where a node's anchor sits on the screen.
    static engine::Point onScreen(const engine::Node* node)
    {
        return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    }

    // Taps the middle of a menu item.
    void press(const engine::Node* item)
    {
        const engine::Point at = onScreen(item);
        tap(at.x, at.y);
    }

    engine::SilentAudio* audio = nullptr;
};

// The texts of a node's own labels, in child order.
inline std::vector<std::string> textsIn(const engine::Node* node)
{
    std::vector<std::string> texts;
    for (engine::Node* child : node->getChildren()) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) {
            texts.push_back(label->getString());
        }
    }
    return texts;
}

// Whether one of a node's own labels shows the text.
inline bool shows(const engine::Node* node, const std::string& text)
{
    const std::vector<std::string> texts = textsIn(node);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The alerts recorder of support/GameTest.h, by the name the screen tests use.
using GeneralAlerts = gftest::GeneralAlerts;

} // namespace popuptest
