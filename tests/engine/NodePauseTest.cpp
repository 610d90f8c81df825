#include "SceneTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"

// A node's timers, update and actions pause when it leaves the stage and
// resume when it enters, however they were given. A node only looks them up
// when it knows it has some, so each case gives them at another point of
// its life: before entering, while paused, after its timers were all
// dropped, moved with its parent.

using namespace engine;

namespace {

// Counts its steps; never done.
class StepCounter : public Action {
public:
    static StepCounter* create(int* steps)
    {
        auto* action = new StepCounter(steps);
        action->autorelease();
        return action;
    }
    Action* clone() const override { return create(steps_); }
    bool isDone() const override { return false; }
    void step(float) override { ++*steps_; }

private:
    explicit StepCounter(int* steps) : steps_(steps) {}
    int* steps_;
};

enum class Given { Action, Timer, Update };

// Counts the frames in which what it was given ran.
class Probe : public Node {
public:
    static Probe* create()
    {
        auto* probe = new Probe();
        probe->autorelease();
        return probe;
    }
    void give(Given what)
    {
        switch (what) {
        case Given::Action:
            runAction(StepCounter::create(&runs));
            break;
        case Given::Timer:
            schedule([this](float) { ++runs; }, "tick");
            break;
        case Given::Update:
            scheduleUpdate();
            break;
        }
    }
    void update(float) override { ++runs; }
    int runs = 0;
};

class NodePauseTest : public scenetest::StageTest, public ::testing::WithParamInterface<Given> {
protected:
    // How many of the next `frames` frames the probe ran in.
    int ranIn(const Probe* probe, int frames)
    {
        const int before = probe->runs;
        stepFrames(frames);
        return probe->runs - before;
    }

    // Off the stage, kept alive by the test.
    Probe* offStage()
    {
        Probe* probe = Probe::create();
        probe->retain();
        kept.push_back(probe);
        return probe;
    }

    // On the stage, given what the case is about.
    Probe* givenOnStage()
    {
        Probe* probe = Probe::create();
        scene->addChild(probe);
        probe->give(GetParam());
        return probe;
    }

    // Off its parent without cleanup, kept alive by the test.
    void detach(Node* node)
    {
        node->retain();
        kept.push_back(node);
        node->removeFromParentAndCleanup(false);
    }

    void TearDown() override
    {
        for (Node* node : kept) {
            node->release();
        }
        StageTest::TearDown();
    }

    std::vector<Node*> kept;
};

TEST_P(NodePauseTest, GivenOnTheStageItRunsAtOnce)
{
    Probe* probe = givenOnStage();
    EXPECT_EQ(ranIn(probe, 3), 3);
}

TEST_P(NodePauseTest, GivenOffTheStageItWaitsUntilTheNodeEnters)
{
    Probe* probe = offStage();
    probe->give(GetParam());
    EXPECT_EQ(ranIn(probe, 3), 0);
    scene->addChild(probe);
    EXPECT_EQ(ranIn(probe, 3), 3);
}

TEST_P(NodePauseTest, GivenWhilePausedItWaitsForTheResume)
{
    Probe* probe = Probe::create();
    scene->addChild(probe);
    // Something of the same keeper to pause first: a pause holds what the
    // scheduler or the action manager has for the node at the time.
    const Given first = GetParam() == Given::Timer    ? Given::Update
                        : GetParam() == Given::Update ? Given::Timer
                                                      : Given::Action;
    probe->give(first);
    probe->pauseSchedulerAndActions();
    probe->give(GetParam());
    EXPECT_EQ(ranIn(probe, 2), 0);
    probe->resumeSchedulerAndActions();
    EXPECT_EQ(ranIn(probe, 2), 4); // both
}

TEST_P(NodePauseTest, RemovedWithoutCleanupItPausesAndAddedAgainItResumes)
{
    Probe* probe = givenOnStage();
    EXPECT_EQ(ranIn(probe, 2), 2);
    detach(probe);
    EXPECT_EQ(ranIn(probe, 2), 0);
    scene->addChild(probe);
    EXPECT_EQ(ranIn(probe, 2), 2);
}

TEST_P(NodePauseTest, CleanedUpAndGivenAnewOnlyTheNewOneRunsAndStillPauses)
{
    Probe* probe = offStage();
    scene->addChild(probe);
    probe->give(GetParam());
    probe->removeFromParent(); // leaves and drops everything
    EXPECT_EQ(ranIn(probe, 2), 0);
    probe->give(GetParam());
    EXPECT_EQ(ranIn(probe, 2), 0);
    scene->addChild(probe);
    EXPECT_EQ(ranIn(probe, 2), 2);
    probe->removeFromParentAndCleanup(false);
    EXPECT_EQ(ranIn(probe, 2), 0);
}

TEST_P(NodePauseTest, ASubtreeMovedBetweenParentsPausesAndResumesWithIt)
{
    Node* holder = Node::create();
    scene->addChild(holder);
    Probe* probe = Probe::create();
    holder->addChild(probe);
    probe->give(GetParam());
    EXPECT_EQ(ranIn(probe, 2), 2);

    // The child alone, to a parent off the stage, then that parent onto it.
    Node* elsewhere = offStage();
    detach(probe);
    elsewhere->addChild(probe);
    EXPECT_EQ(ranIn(probe, 2), 0);
    scene->addChild(elsewhere);
    EXPECT_EQ(ranIn(probe, 2), 2);

    // The whole subtree, from one running parent to another.
    detach(elsewhere);
    EXPECT_EQ(ranIn(probe, 1), 0);
    holder->addChild(elsewhere);
    EXPECT_EQ(ranIn(probe, 2), 2);
}

TEST_P(NodePauseTest, ANodeReenteringAScenePausesWhileCoveredAndMovesToTheNextScene)
{
    Probe* probe = givenOnStage();
    director().pushScene(Scene::create());
    director().step(0); // the scene below leaves
    EXPECT_EQ(ranIn(probe, 2), 0);
    director().popScene();
    director().step(0); // and enters again
    EXPECT_EQ(ranIn(probe, 2), 2);

    // Taken along into the next scene without cleanup.
    Scene* next = Scene::create();
    detach(probe);
    next->addChild(probe);
    director().replaceScene(next);
    EXPECT_EQ(ranIn(probe, 1), 0); // the step that brings it in
    EXPECT_EQ(ranIn(probe, 2), 2);
}

INSTANTIATE_TEST_SUITE_P(EachKind, NodePauseTest, ::testing::Values(Given::Action, Given::Timer, Given::Update),
                         [](const ::testing::TestParamInfo<Given>& info) {
                             switch (info.param) {
                             case Given::Action:
                                 return "Action";
                             case Given::Timer:
                                 return "Timer";
                             case Given::Update:
                                 return "Update";
                             }
                             return "Unknown";
                         });

// An action that finished leaves no entry behind; the node's next one, given
// off the stage, still waits for it to enter.
TEST_F(NodePauseTest, AfterItsLastActionFinishedANodeGivenAnotherOffTheStageWaits)
{
    Probe* probe = offStage();
    scene->addChild(probe);
    probe->runAction(DelayTime::create(0.05f));
    stepFrames(6);
    EXPECT_EQ(probe->numberOfRunningActions(), 0u);
    probe->removeFromParentAndCleanup(false);
    probe->give(Given::Action);
    EXPECT_EQ(ranIn(probe, 2), 0);
    scene->addChild(probe);
    EXPECT_EQ(ranIn(probe, 2), 2);
}

// A node that was never given anything answers for its timers and actions
// without them, and drops nothing of another node's.
TEST_F(NodePauseTest, ANodeGivenNothingHasNothingAndLeavesOthersAlone)
{
    Probe* other = Probe::create();
    scene->addChild(other);
    other->give(Given::Action);
    other->give(Given::Timer);
    Node* plain = Node::create();
    scene->addChild(plain);
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
    EXPECT_EQ(plain->getActionByTag(kInvalidTag), nullptr);
    EXPECT_FALSE(plain->isScheduled("tick"));
    plain->removeFromParent();
    plain = nullptr;
    EXPECT_EQ(ranIn(other, 2), 4);
    EXPECT_EQ(other->numberOfRunningActions(), 1u);
    EXPECT_TRUE(other->isScheduled("tick"));
}

} // namespace
