#pragma once

#include "engine/actions/Action.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace scenetest {

// Every scene-graph test starts from a clean Director on virtual time and
// leaves nothing behind for the next.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Clock::instance().useVirtualTime(1'700'000'000.0);
        engine::Director::getInstance()->purge();
    }
    void TearDown() override
    {
        engine::Director::getInstance()->purge();
        engine::AutoreleasePool::current().drain();
        engine::Clock::instance().useRealTime();
    }

    // Lifecycle log for LoggingNode; a member so it outlives the scenes
    // that TearDown takes off the stage.
    std::vector<std::string> log;

    engine::Director& director() { return *engine::Director::getInstance(); }

    // Steps `frames` frames of `dt` seconds each.
    void stepFrames(int frames, double dt = 1.0 / 60.0)
    {
        for (int i = 0; i < frames; ++i) {
            director().step(dt);
        }
    }
};

// A running scene, entered, to put nodes on, with a log of the frames on
// which timer chains fire.
class StageTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        scene = engine::Scene::create();
        director().runWithScene(scene);
        director().step(0); // the scene enters
    }

    engine::Node* addNode()
    {
        engine::Node* node = engine::Node::create();
        scene->addChild(node);
        return node;
    }

    // The frames on which the chain `id` fired, as recorded in `fired`.
    std::vector<int> framesOf(int id) const
    {
        std::vector<int> frames;
        for (const auto& [f, who] : fired) {
            if (who == id) {
                frames.push_back(f);
            }
        }
        return frames;
    }

    engine::Scene* scene = nullptr;
    int frame = 0;
    std::vector<std::pair<int, int>> fired; // (frame, chain id) in call order
};

// A node that writes its lifecycle calls into a shared log.
class LoggingNode : public engine::Node {
public:
    static LoggingNode* create(std::string name, std::vector<std::string>* log)
    {
        auto* node = new LoggingNode();
        node->name_ = std::move(name);
        node->log_ = log;
        node->autorelease();
        return node;
    }
    void onEnter() override
    {
        log_->push_back(name_ + ".onEnter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        log_->push_back(name_ + ".onEnterTransitionDidFinish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        log_->push_back(name_ + ".onExitTransitionDidStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override
    {
        log_->push_back(name_ + ".onExit");
        Node::onExit();
    }
    void cleanup() override
    {
        log_->push_back(name_ + ".cleanup");
        Node::cleanup();
    }

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

// Runs an action and steps it every frame: it never sleeps in the action
// manager, so it is the reference a sleeping action is held to.
class NeverSleeps final : public engine::Action {
public:
    static NeverSleeps* create(engine::Action* inner)
    {
        auto* action = new NeverSleeps();
        inner->retain();
        action->inner_ = inner;
        action->autorelease();
        return action;
    }
    ~NeverSleeps() override { inner_->release(); }
    NeverSleeps* clone() const override { return create(inner_->clone()); }
    bool isDone() const override { return inner_->isDone(); }
    void startWithTarget(engine::Node* target) override
    {
        Action::startWithTarget(target);
        inner_->startWithTarget(target);
    }
    void stop() override
    {
        inner_->stop();
        Action::stop();
    }
    void step(float dt) override { inner_->step(dt); }
    engine::Action* inner() const { return inner_; }

private:
    engine::Action* inner_ = nullptr;
};

} // namespace scenetest
