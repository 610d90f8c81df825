// Walkers on the map's cells, frames played without a screen: a road sends
// a working clone of the city out and back, a workplace one of its own
// workers; nothing walks without a clone to send, with reduced animations,
// or once the cell is cleared.

#include "city/SteppedCellSupport.h"

#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Integer.h"
#include "engine/render/Sprite.h"
#include "engine/services/UserDefault.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int CLINIC = 2;

// Fixture for watching a cell frame by frame. The city starts each test with an empty clone list,
// so the clones a test adds are the full choice a road has, and the pictures seen can be compared
// with an exact set.
class TerrainWalkersTest : public barecell::SteppedCellTest {
protected:
    void SetUp() override
    {
        SteppedCellTest::SetUp();
        game->setAllHuman(engine::Array::create());
    }
    void TearDown() override
    {
        // The setting lives in a process-wide store and would outlast the test. Left on, it would
        // keep walkers off the roads of later tests.
        engine::UserDefault::getInstance().setBoolForKey("OPTIMize", false);
        SteppedCellTest::TearDown();
    }

    Human* cityClone(int profession, bool male = true)
    {
        Human* clone = Human::createWithLocation(engine::Point(0, 0));
        clone->setProfession(profession);
        clone->setMale(male);
        // The count is read before the clone joins the list, so the first clone is "Clone 0" and
        // names differ within a test.
        clone->setName("Clone " + std::to_string(game->getAllHuman()->count()));
        game->getAllHuman()->addObject(clone);
        return clone;
    }
    Terrain* road(float x, float y)
    {
        Terrain* cell = cellAt(x, y);
        cell->AddRoadWithReplacement(false, false);
        return cell;
    }

    // What the walks on a cell looked like over `seconds` of play.
    struct Watched {
        int walks = 0;
        // Highest number of children with the walker tag found on one frame; 2 would mean two
        // walks overlapped.
        int mostAtOnce = 0;
        // Seconds, counted at 1/60 for each frame the same walker node was seen.
        double longest = 0;
        // Despite its name it is raised by a mismatch either way: the flag set with no walker out,
        // or a walker out with the flag clear.
        bool flagWithoutWalker = false;
        // A walker strayed off the walk's band on the cell.
        bool strayed = false;
        std::set<std::string> professionFrames;
    };
    // Plays the time one frame at a time and looks for the walker by its tag after each, so a walk
    // cannot start and end unseen between two looks. Call it with no walker out: the first one
    // found is taken as a new walk and must stand at the door.
    Watched watch(Terrain* cell, double seconds)
    {
        Watched seen;
        engine::Node* current = nullptr;
        double since = 0;
        // 60 frames to the second, so 600 seconds give 36000 steps.
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            step();
            int here = 0;
            engine::Node* found = nullptr;
            for (engine::Node* child : cell->getHolder()->getChildren()) {
                if (child->getTag() == Terrain::WALKER_TAG) {
                    ++here;
                    found = child;
                }
            }
            seen.mostAtOnce = std::max(seen.mostAtOnce, here);
            // A change of node marks the border between walks. When the walker goes, current
            // becomes null, so the next one counts as a new walk and its time starts from zero.
            if (found != current) {
                if (found) {
                    ++seen.walks;
                    since = 0;
                    EXPECT_EQ(found->getPosition(), engine::Point(0, -15)) << "a walk starts at the door";
                    EXPECT_EQ(found->getZOrder(), Terrain::WALKER_Z);
                    for (engine::Node* part : found->getChildren()) {
                        const std::string frame = picture(part);
                        // Takes the unmirrored pictures whose name holds "M.png", such as
                        // "7M.png". The clones in these tests are therefore male; one whose
                        // picture is named otherwise would leave the set empty.
                        if (frame.find("_L.png") == std::string::npos && frame.find("M.png") != std::string::npos) {
                            seen.professionFrames.insert(frame);
                        }
                    }
                    EXPECT_NE(found->getChildByTag(Terrain::WALKER_LEG_TAG), nullptr);
                    EXPECT_NE(found->getChildByTag(Terrain::WALKER_MIRRORED_LEG_TAG), nullptr);
                }
                current = found;
            }
            if (current) {
                const engine::Point at = current->getPosition();
                // The band runs from -45 to 45 across and from -15 to 10 up, with 0.01 of room for
                // float rounding. Once true it stays true for the rest of the watch.
                seen.strayed = seen.strayed || at.x < -45.01f || at.x > 45.01f || at.y < -15.01f || at.y > 10.01f;
                since += 1.0 / 60.0;
                seen.longest = std::max(seen.longest, since);
            }
            if (cell->getIsCitizenWalking() != (found != nullptr)) {
                seen.flagWithoutWalker = true;
            }
        }
        return seen;
    }
};

TEST_F(TerrainWalkersTest, ARoadSendsAWorkingCloneOfTheCityOutAndBackOneAtATime)
{
    // Profession 0 is the blank clone. It stands first in the list, so a pick that ignored the
    // profession could send it and add its picture to the set.
    cityClone(0);
    cityClone(7);
    Terrain* street = road(0, 0);
    const Watched seen = watch(street, 600);
    EXPECT_GT(seen.walks, 3);
    EXPECT_EQ(seen.mostAtOnce, 1);
    // The frame a walker first appears on already counts 1/60 s, so a walk of exactly 41 s
    // measures slightly more. Two frames of room cover that.
    EXPECT_LE(seen.longest, 41.0 + 1.0 / 30) << "a walk ends within 41 s";
    EXPECT_FALSE(seen.flagWithoutWalker) << "the walking flag is set exactly while a walker is out";
    EXPECT_FALSE(seen.strayed) << "walkers keep between the door and the far points";
    EXPECT_EQ(seen.professionFrames, (std::set<std::string>{"7M.png"})) << "never the blank clone";
}

TEST_F(TerrainWalkersTest, WithNoCloneToSendNoWalkerStartsAndTheFlagStaysClear)
{
    // The list is filled on purpose: what keeps the walkers in is the clones' profession 0, not an
    // empty list.
    cityClone(0);
    cityClone(0);
    Terrain* street = road(0, 0);
    Terrain* empty = commitBuilding(CLINIC, 4, 0, 0);
    const Watched onRoad = watch(street, 300);
    EXPECT_EQ(onRoad.walks, 0);
    EXPECT_FALSE(street->getIsCitizenWalking());
    EXPECT_FALSE(onRoad.flagWithoutWalker);
    const Watched atWork = watch(empty, 120);
    EXPECT_EQ(atWork.walks, 0) << "a workplace without clones";
    EXPECT_FALSE(empty->getIsCitizenWalking());
}

TEST_F(TerrainWalkersTest, AWorkplaceSendsOneOfItsOwnWorkers)
{
    // A clone the road rule would accept. If a workplace picked from the city's list, this clone's
    // "9M.png" could turn up among the pictures.
    cityClone(9);
    Terrain* clinic = commitBuilding(CLINIC, 0, 0, 0);
    // The profession is read from the clinic's first job slot instead of being written down here,
    // so the worker fits the slot whatever the building data says.
    auto* job = engine::dynamicCast<engine::Integer>(clinic->getHumanSlotJob()->objectForKey(0));
    ASSERT_NE(job, nullptr);
    Human* worker = Human::createWithLocation(engine::Point(0, 0));
    worker->setProfession(job->getValue());
    worker->setMale(true);
    ASSERT_TRUE(clinic->addWorker(worker));
    const Watched seen = watch(clinic, 300);
    EXPECT_GT(seen.walks, 0);
    EXPECT_EQ(seen.mostAtOnce, 1);
    EXPECT_EQ(seen.professionFrames, (std::set<std::string>{std::to_string(job->getValue()) + "M.png"}));
}

TEST_F(TerrainWalkersTest, WithReducedAnimationsNothingWalksAndTheRoadsTickEnds)
{
    // Set before the road is laid, so no walk can begin ahead of it.
    engine::UserDefault::getInstance().setBoolForKey("OPTIMize", true);
    cityClone(7);
    Terrain* street = road(0, 0);
    EXPECT_EQ(watch(street, 120).walks, 0);
    // The tick is itself an action on the holder. A count of zero means it ran out and was not
    // replaced, so the cell costs nothing per frame.
    EXPECT_EQ(street->getHolder()->numberOfRunningActions(), 0u) << "the tick is not armed again";
}

TEST_F(TerrainWalkersTest, ClearingTheCellTakesItsWalkerAndAWalkerTakenAwayLeavesNoStaleFlag)
{
    cityClone(7);
    Terrain* street = road(0, 0);
    // The frame limit, ten minutes of play, keeps a walker that never comes from hanging the test;
    // the assertion after the loop reports it instead.
    for (int i = 0; i < 600 * 60 && !street->walker(); ++i) {
        step();
    }
    ASSERT_NE(street->walker(), nullptr);
    street->ResetWalkAnimation();
    EXPECT_EQ(street->walker(), nullptr);
    EXPECT_FALSE(street->getIsCitizenWalking());

    // The settings' reduced animations take walkers off the map by their
    // tag alone: the next tick sees the flag has no walker and walks on.
    for (int i = 0; i < 600 * 60 && !street->walker(); ++i) {
        step();
    }
    ASSERT_NE(street->walker(), nullptr);
    // Taking the node away directly skips ResetWalkAnimation, so the flag stays set, as the next
    // line requires. The watch's mismatch result is not checked here, because flag and walker
    // disagree until the next tick.
    street->walker()->removeFromParentAndCleanup(true);
    ASSERT_TRUE(street->getIsCitizenWalking());
    EXPECT_GT(watch(street, 600).walks, 0);
}

} // namespace
