// A cell's wait-then-call (its trees' reward and ambience timers) fires on
// the frame a delay followed by a call would, however the frames fall, and
// only once.

#include "city/SteppedCellSupport.h"

#include "city/CellDelay.h"
#include "engine/SceneTestSupport.h"
#include "engine/actions/Actions.h"

#include <functional>
#include <string>

namespace {

// One wait and the frame lengths it is run with. The function gets the frame number, which starts
// at 1.
struct DelayFrames {
    const char* name;
    float seconds;
    std::function<double(int)> dtOfFrame;
};

class CellDelayTiming : public barecell::SteppedCellTest, public ::testing::WithParamInterface<DelayFrames> {};

// The step used here takes the cell's preview away: a preview put back
// after it ran stays, as the step runs once.
void putPreview(Terrain* cell)
{
    // An empty node is enough, as only its tag is looked up.
    cell->getHolder()->addChild(engine::Node::create(), 0, Terrain::PREVIEW_TAG);
}

bool hasPreview(Terrain* cell)
{
    return cell->getHolder()->getChildByTag(Terrain::PREVIEW_TAG) != nullptr;
}

TEST_P(CellDelayTiming, CallsOnceOnTheFrameOfADelayAndACall)
{
    Terrain* cell = cellAt(0, 0);
    ASSERT_NE(cell->getHolder(), nullptr);
    putPreview(cell);
    cell->getHolder()->runAction(CellDelay::create(cell, GetParam().seconds, &Terrain::removeShadow));
    // 0 means not called yet. It cannot be mistaken for a frame, as the counter is raised before
    // the first step.
    int delayFrame = 0;
    int twinFrame = 0;
    int frame = 0;
    engine::Node* twin = engine::Node::create();
    world->addChild(twin);
    // The reference: an ordinary delay and call of the same length, started before the same first
    // frame, which notes the frame it fires on.
    twin->runAction(scenetest::NeverSleeps::create(engine::Sequence::create(
        engine::DelayTime::create(GetParam().seconds), engine::CallFunc::create([&] { twinFrame = frame; }))));
    // Well past the longest wait: 900 frames of 1/60 s are 15 seconds against 4.
    while (frame < 900) {
        ++frame;
        stepFrame(GetParam().dtOfFrame(frame));
        if (delayFrame == 0 && !hasPreview(cell)) {
            delayFrame = frame;
            // Put back at once, so that a second call would take it away again and fail the check
            // after the loop.
            putPreview(cell);
        }
    }
    EXPECT_GT(twinFrame, 0);
    EXPECT_EQ(delayFrame, twinFrame);
    EXPECT_TRUE(hasPreview(cell)) << "called once";
    // The finished delay must also have left the holder's list of actions.
    EXPECT_EQ(cell->getHolder()->numberOfRunningActions(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CellDelayTiming,
    ::testing::Values(DelayFrames{"sixty", 2.5f, [](int) { return 1.0 / 60; }},
                      DelayFrames{"irregular", 3.0f,
                                  [](int f) {
                                      static const double kDts[] = {0.016, 0.017, 0.033, 0.0, 0.2, 0.001, 0.0161};
                                      // Frame 1 takes the second entry, 0.017, and frame 7 the
                                      // first. The list mixes an empty frame with a long one of
                                      // 0.2 s.
                                      return kDts[f % 7];
                                  }},
                      DelayFrames{"one long frame", 4.0f, [](int f) { return f == 30 ? 5.0 : 1.0 / 60; }},
                      DelayFrames{"no wait", 0.0f, [](int) { return 1.0 / 60; }}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            // Test names may not contain spaces: "one long frame" becomes "one_long_frame".
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

using CellDelayTest = barecell::SteppedCellTest;

TEST_F(CellDelayTest, AStoppedCellDelayNeverCalls)
{
    Terrain* cell = cellAt(0, 0);
    putPreview(cell);
    engine::Action* wait = CellDelay::create(cell, 1.0f, &Terrain::removeShadow);
    // The tag is the handle by which the wait is stopped below.
    wait->setTag(77);
    cell->getHolder()->runAction(wait);
    step(0.5);
    cell->getHolder()->stopActionByTag(77);
    // 0.5 s had passed before the stop, so these 2 seconds run well beyond the 1 second wait.
    step(2.0);
    EXPECT_TRUE(hasPreview(cell));
}

} // namespace
