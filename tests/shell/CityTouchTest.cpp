/*
 * Drives the city screen with simulated fingers, mouse and wheel, and checks how the camera, the
 * cells, the popups and the road preview respond. A test usually adds cells, sets the camera with
 * placeCamera, sends touches in screen points, steps time so that actions can finish, and reads
 * the result back from the world layer or from SharedData. Screen and city are tied by one
 * relation: a screen point is the layer's position plus the world point times the layer's scale.
 * SharedData is one shared instance, so the order of setup matters: the map is put there first and
 * the screen is then built from it.
 */
#include "shell/MainGameLayerTestSupport.h"

#include "city/Terrain.h"
#include "engine/backends/sdl/SdlInput.h"
#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/scene/Node.h"
#include "ui/DropdownUI.h"
#include "shell/GameLayer.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "shell/TouchRules.h"
#include "state/SharedData.h"

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Point;

// The city screen over a map of our own: a saved city with no cells, to
// which each test adds the cells it needs, each with a holder on the world
// layer where the cell's own holder would stand.
class CityTouchTest : public citytest::CityTest {
protected:
    // The base fixture has to come first, because rebuildCity replaces a screen that must already
    // exist. The callback only prepares the state; the screen that follows reads it.
    void SetUp() override
    {
        CityTest::SetUp();
        rebuildCity([] { savedCityOf(engine::Array::create()); });
    }

    // The next city screen rebuilds these cells as a saved city.
    static void savedCityOf(engine::Array* cells)
    {
        // With the flag true the screen takes the given cells as they are. The picking test at the
        // end passes false with an equally empty array and gets the starter city instead, so the
        // flag and not the array decides which city appears.
        Utilities::setFirstRun(true);
        SharedData::getInstance()->setAllTerrain(cells);
    }

    // Asked from the current screen at each call and not kept in a field, so a test that rebuilds
    // the city does not go on using the layer of the old screen.
    GameLayer* world() const { return city->getGameLayer(); }

    // Builds a cell that can be both found and seen: the entry in SharedData's list serves
    // lookups, and the holder on the world layer serves visibility and actions. Tests that depend
    // on the order of the map's cells rely on the order of these calls.
    Terrain* addCell(const Point& location, int type = 0)
    {
        Terrain* cell = Terrain::createWithNumber(location);
        cell->setType(type);
        // Checked only after the type is set, so a holder the cell already has by then is kept. A
        // new one gets the position computed from the cell's location: (1, 0) stands at world (60,
        // 30) and (4, -1) at (300, 90).
        if (!cell->getHolder()) {
            cell->setHolder(engine::Node::create());
            cell->getHolder()->setPosition(Terrain::holderPositionFor(location));
        }
        // A holder that already has a parent is left where it is, as a node can be the child of
        // one parent only. The z-order comes from the cell, so it is computed after location and
        // type are set.
        if (!cell->getHolder()->getParent()) {
            world()->addChild(cell->getHolder(), SharedData::calculateTerrainZIndex(cell));
        }
        SharedData::addTerrainToAllTerrainArray(cell);
        return cell;
    }

    // A square of empty cells from -n to n.
    void addSquare(int n)
    {
        // Both bounds are included, which gives (2n + 1) squared cells: 9 for n = 1 and 49 for n =
        // 3. Calling it over cells already added would put a second cell at the same location.
        for (int x = -n; x <= n; ++x) {
            for (int y = -n; y <= n; ++y) {
                addCell(Point(static_cast<float>(x), static_cast<float>(y)));
            }
        }
    }

    Terrain* cellAt(float x, float y) const { return SharedData::getInstance()->ReturnTerrainWithLocation(Point(x, y)); }

    // Sets the camera at once, without touches. Running actions are stopped first, since a pan or
    // zoom still in progress would move the layer away from these values on the next step.
    void placeCamera(const Point& position, float scale)
    {
        world()->stopAllActions();
        world()->setPosition(position);
        world()->setScale(scale);
    }

    // Where the middle of the cell's diamond is on the screen.
    Point onScreenCell(float x, float y) const
    {
        // This holds only while the layer scales about its own origin, which the first test pins
        // down by expecting the anchor point (0, 0). Cell (1, 0) at world (60, 30), with the
        // camera at (160, 240) and scale 2, is at screen (280, 300).
        return world()->getPosition() + Terrain::holderPositionFor(Point(x, y)) * world()->getScale();
    }

    // Two fingers at once, in one touch set each time.
    void pinchDown(const Point& a, const Point& b) { touches().touchesBegan({1, 2}, {a, b}); }
    // The finger ids must be the ones pinchDown used, because they tie a move or a lift to its
    // finger. Sending both points in one set is what separates this from two single touches.
    void pinchMove(const Point& a, const Point& b) { touches().touchesMoved({1, 2}, {a, b}); }
    void pinchUp(const Point& a, const Point& b) { touches().touchesEnded({1, 2}, {a, b}); }

    // Gives null when no such banner is up, which tests use to show that no question was asked.
    DropdownUI* banner(int tag) const { return engine::dynamicCast<DropdownUI>(city->getChildByTag(tag)); }

};

TEST_F(CityTouchTest, TheWorldLayerIsTheScreensChildUnderItsTagAtTheSavedCamera)
{
    // A missing layer ends the test here, as the lines below would otherwise call through a null
    // pointer.
    ASSERT_NE(world(), nullptr);
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kWorldLayerTag), world());
    EXPECT_EQ(world()->getZOrder(), MainGameLayer::kWorldLayerZ);
    EXPECT_EQ(world()->getAnchorPoint(), Point(0, 0));
    SharedData* game = SharedData::getInstance();
    EXPECT_EQ(world()->getPosition(), game->getLastGameLayerPosition());
    EXPECT_FLOAT_EQ(world()->getScale(), game->getLastGameLayerScale());
    EXPECT_TRUE(MainGameLayer::isTouchWanted());
    ASSERT_NE(world()->getHand(), nullptr);
    EXPECT_EQ(world()->getChildByTag(GameLayer::kHandTag), static_cast<engine::Node*>(world()->getHand()));
    EXPECT_FALSE(world()->getHand()->isVisible());
    EXPECT_EQ(world()->getHand()->getPictureName(), "Cursor.png");
}

TEST_F(CityTouchTest, PicksTheCellUnderAScreenPointAtAnyCameraPositionAndScale)
{
    // The square is one ring larger than the cells picked below, so each of those has neighbours
    // on all sides and a pick that is slightly off lands on a wrong cell instead of on nothing.
    addSquare(3);
    const struct {
        Point position;
        float scale;
    } cameras[] = {{{160, 240}, 1.0f}, {{190, 270}, 0.5f}, {{-35, 410}, 2.0f}, {{100, 120}, 4.0f}};
    // Points inside each diamond, as offsets from its middle in world points.
    const Point inside[] = {{0, 0}, {55, 0}, {-55, 0}, {0, 27}, {0, -27}, {25, 12}, {-25, -12}};
    for (const auto& camera : cameras) {
        placeCamera(camera.position, camera.scale);
        for (float x = -2; x <= 2; ++x) {
            for (float y = -2; y <= 2; ++y) {
                for (const Point& offset : inside) {
                    // Offsets are in world points, so they grow and shrink with the camera: 55
                    // points to the right become 27.5 on the screen at scale 0.5 and 220 at scale
                    // 4. The diamond reaches 60 points sideways and 30 up and down, so 55 and 27
                    // are just inside.
                    const Point screen = onScreenCell(x, y) + offset * camera.scale;
                    Terrain* picked = city->terrainAtScreenPoint(screen);
                    ASSERT_NE(picked, nullptr);
                    EXPECT_EQ(picked->getLocation(), Point(x, y))
                        << "camera (" << camera.position.x << ", " << camera.position.y << ") x" << camera.scale
                        << ", offset (" << offset.x << ", " << offset.y << ")";
                }
            }
        }
    }
    // Right of the square's last diamond lies nothing.
    placeCamera({160, 240}, 1.0f);
    // Cell (3, -3) is the square's rightmost corner, at world (360, 0). Its diamond ends 60 points
    // to the right of the middle, so 70 points is outside it and there is no further cell to catch
    // the point.
    EXPECT_EQ(city->terrainAtScreenPoint(onScreenCell(3, -3) + Point(70, 0)), nullptr);
}

TEST_F(CityTouchTest, TapsCountOnlyInsideTheBandAndOnePointInsideCounts)
{
    // The band runs from 28 up to but not including 400: 28 and 399 count, 27 and 400 do not.
    addSquare(1);
    // The cell (0, 0) sits under each test point in turn.
    for (const auto& c : std::vector<std::pair<float, bool>>{{27, false}, {28, true}, {400, false}, {399, true}}) {
        // Cell (0, 0) has its middle at the layer's origin, so placing the camera on the test
        // point puts the cell exactly under it. A null target can then only come from the band,
        // which the last check confirms by picking without it.
        placeCamera(Point(160, c.first), 1.0f);
        Terrain* target = city->tapTarget(Point(160, c.first));
        EXPECT_EQ(target, c.second ? cellAt(0, 0) : nullptr) << "y " << c.first;
        EXPECT_EQ(city->terrainAtScreenPoint(Point(160, c.first)), cellAt(0, 0)) << "the cell is there all the same";
    }
}

TEST_F(CityTouchTest, DragPansTheLayerAndHidesWhatLeavesTheView)
{
    placeCamera({160, 240}, 1.0f);
    // At scale 1 cells stay shown up to 190 points beside the window.
    Terrain* near = addCell(Point(0, 0));
    Terrain* edge = addCell(Point(4, -1)); // world (300, 90): screen x 460 now
    // Visibility is worked out once by hand, because placing the camera directly sends no touch
    // that would refresh it. Without this the drag would have no known starting state.
    SharedData::getInstance()->updateTerrainVisibilityAccordingTo(1.0f);
    ASSERT_TRUE(edge->getHolder()->isVisible());

    // The layer follows the finger point for point: 60 right and 30 up take it from (160, 240) to
    // (220, 270). The edge cell goes from screen x 460 to 520, past the limit of 510, and is
    // hidden.
    drag(200, 200, 260, 230);
    EXPECT_EQ(world()->getPosition(), Point(220, 270));
    EXPECT_FLOAT_EQ(city->getTouchMoveX(), 60);
    EXPECT_FLOAT_EQ(city->getTouchMoveY(), 30);
    EXPECT_TRUE(near->getHolder()->isVisible());
    EXPECT_FALSE(edge->getHolder()->isVisible()) << "screen x 520 is past 320 + 190";

    // Moving 100 points back brings the edge cell to screen x 420, so visibility has to be
    // restored by a drag as well as taken away.
    drag(260, 230, 160, 230);
    EXPECT_EQ(world()->getPosition(), Point(120, 270));
    EXPECT_TRUE(edge->getHolder()->isVisible()) << "back within the margin";
}

TEST_F(CityTouchTest, OnlyATapSnapsTheZoomAndALevelPanIsNoTap)
{
    addSquare(1);
    placeCamera({160, 240}, 1.3f);
    // 50 points right and half a point up: a pan, not a tap.
    touchDown(100, 200);
    // The vertical part is deliberately tiny. A test for a tap that looked at the vertical
    // distance alone would take this 50-point pan for a tap and snap the zoom to 1.0 on release.
    touchMove(150, 200.5f);
    touchUp(150, 200.5f);
    step(0.5);
    EXPECT_FLOAT_EQ(world()->getScale(), 1.3f) << "the pan ended the release early";
    EXPECT_EQ(world()->getPosition(), Point(210, 240.5f));

    // The same release without movement does snap. The wait of 0.3 seconds lets the zoom action
    // reach its end before the scale is read.
    tap(160, 240);
    step(0.3);
    EXPECT_FLOAT_EQ(world()->getScale(), 1.0f);
    // The screen centre stays over the same point of the city.
    const Point centre = city->getScreenCentre();
    // Keeping the centre still means that the layer's distance from the centre shrinks with the
    // scale. Going from 1.3 to 1.0 divides that distance by 1.3, starting from (210, 240.5), where
    // the pan left the layer.
    EXPECT_NEAR(world()->getPositionX(), centre.x + (210 - centre.x) / 1.3f, 0.01f);
    EXPECT_NEAR(world()->getPositionY(), centre.y + (240.5f - centre.y) / 1.3f, 0.01f);
}

TEST_F(CityTouchTest, ReleasedZoomSnapsLikeTheTable)
{
    // The pairs probe where one level gives way to the next: 2.9 falls to 2 while 3.0 already
    // rises to 4. A scale of 4.29, beyond the level 4, is left as it is.
    const struct {
        float scale;
        float level;
    } cases[] = {{4.29f, 4.29f}, {2.9f, 2.0f}, {3.0f, 4.0f}, {0.6f, 0.5f}, {1.2f, 1.0f}};
    for (const auto& c : cases) {
        placeCamera({160, 240}, c.scale);
        tap(160, 240);
        step(0.3);
        EXPECT_FLOAT_EQ(world()->getScale(), c.level) << "from " << c.scale;
    }
}

TEST_F(CityTouchTest, PinchZoomsInTenPercentStepsAboutTheFingers)
{
    placeCamera({160, 240}, 1.0f);
    const Point middle(200, 300);
    // The city point between the fingers, found by undoing the camera: (200 - 160, 300 - 240) at
    // scale 1 gives (40, 60). The end of the pinch checks that this same point is still under the
    // fingers.
    const Point cityPoint = (middle - world()->getPosition()) / world()->getScale();
    pinchDown({150, 300}, {250, 300});
    // The first move only records the distance, so it has to be sent even though the fingers stay
    // where they landed. Zooming begins with the move after it.
    pinchMove({150, 300}, {250, 300}); // measuring starts: 100 apart
    EXPECT_FLOAT_EQ(world()->getScale(), 1.0f);
    // From 100 to 122 apart is 22 points of growth, enough for one step of ten percent. The next
    // move adds only 10 to the 122 and changes nothing.
    pinchMove({139, 300}, {261, 300}); // 122 apart
    EXPECT_FLOAT_EQ(world()->getScale(), 1.1f);
    pinchMove({134, 300}, {266, 300}); // 10 more
    EXPECT_FLOAT_EQ(world()->getScale(), 1.1f);
    // One move gives at most one step here: 32 points of growth multiply the scale by 1.1 once,
    // from 1.1 to 1.21, and not more.
    pinchMove({123, 300}, {277, 300}); // 154: 32 past the last step
    EXPECT_FLOAT_EQ(world()->getScale(), 1.21f);
    const Point underFingers = world()->getPosition() + cityPoint * world()->getScale();
    EXPECT_NEAR(underFingers.x, middle.x, 0.01f);
    EXPECT_NEAR(underFingers.y, middle.y, 0.01f);

    // Both fingers lift together: the zoom snaps back to 1.
    pinchUp({123, 300}, {277, 300});
    EXPECT_FLOAT_EQ(city->getLastPinchDistance(), 0);
    step(0.3);
    EXPECT_FLOAT_EQ(world()->getScale(), 1.0f);
}

TEST_F(CityTouchTest, FingersLiftedOneAfterTheOtherLeaveTheZoomAndTheMeasureClear)
{
    addSquare(1);
    placeCamera({160, 240}, 1.0f);
    pinchDown({150, 300}, {250, 300});
    pinchMove({150, 300}, {250, 300});
    pinchMove({139, 300}, {261, 300});
    ASSERT_FLOAT_EQ(world()->getScale(), 1.1f);
    // Lifting one finger ends the pinch and clears the measure at once. Were the old distance of
    // 122 kept, the first move of the next pinch would be compared with it and zoom without cause.
    touchUp(139, 300, 1);
    EXPECT_FLOAT_EQ(city->getLastPinchDistance(), 0) << "one finger left: no pinch";
    touchUp(261, 300, 2);
    step(0.3);
    EXPECT_FLOAT_EQ(world()->getScale(), 1.1f) << "no tap, no snap";

    // A new pinch measures afresh: its first move zooms nothing.
    pinchDown({100, 300}, {300, 300});
    // The fingers are 280 apart at this move, far more than in the pinch before, yet it only
    // starts the new measure. The scale therefore stays at 1.1 until both fingers lift together.
    pinchMove({60, 300}, {340, 300});
    EXPECT_FLOAT_EQ(world()->getScale(), 1.1f);
    pinchUp({60, 300}, {340, 300});
    step(0.3);
    EXPECT_FLOAT_EQ(world()->getScale(), 1.0f) << "lifted together: snapped";
    tap(160, 240);
    step(0.3);
    EXPECT_FLOAT_EQ(world()->getScale(), 1.0f);
}

TEST_F(CityTouchTest, IconPressTakesTheNearbyTreeAndEndsWithTheTouch)
{
    placeCamera({160, 240}, 1.0f);
    addSquare(2);
    // A tree with a reward grown at (1, 0): holder at world (60, 30), on
    // screen (220, 270). The finger lands 30 points above it and 20 to the
    // left, in the diamond of the cell (1, 1).
    Terrain* tree = cellAt(1, 0);
    // A cell takes the icon press only as a tree with a grown reward: index 0 stands for one that
    // is there and -1 for none. Both values are set by hand, so no growing time has to pass.
    tree->setTree(3);
    tree->setRewardIndex(0);
    ASSERT_EQ(city->terrainAtScreenPoint(Point(200, 300)), cellAt(1, 1));
    touchDown(200, 300);
    // The finger is over cell (1, 1), yet the press belongs to the tree at (1, 0). The press
    // therefore looks at the distance to nearby holders and does not simply take the cell that is
    // picked.
    EXPECT_EQ(city->getPressedCell(), tree);
    const int collected = SharedData::getInstance()->getTotalTreeRewardCollected();
    touchUp(200, 300);
    EXPECT_EQ(city->getPressedCell(), nullptr) << "cleared at the touch's end";
    EXPECT_EQ(tree->getRewardIndex(), -1) << "the tap collected the reward";
    EXPECT_EQ(SharedData::getInstance()->getTotalTreeRewardCollected(), collected + 1);
    // The tap has just used up the reward, so it is put back. Without it the following press would
    // find nothing to take.
    tree->setRewardIndex(0);

    // A second finger going down clears the first one's press.
    touchDown(200, 300, 1);
    ASSERT_EQ(city->getPressedCell(), tree);
    touchDown(40, 100, 2);
    EXPECT_EQ(city->getPressedCell(), nullptr);
    touchUp(200, 300, 1);
    touchUp(40, 100, 2);

    // The finger must not be below the holder.
    touchDown(220, 260);
    EXPECT_EQ(city->getPressedCell(), nullptr);
    touchUp(220, 260);

    // Without a grown reward the tree takes no press.
    tree->setRewardIndex(-1);
    touchDown(200, 300);
    EXPECT_EQ(city->getPressedCell(), nullptr);
    touchUp(200, 300);
}

TEST_F(CityTouchTest, ReturnToTownHallBringsItsRealCellToTheCentre)
{
    SharedData* game = SharedData::getInstance();
    const Point centre = city->getScreenCentre();
    // No hall stands on this map, so the saved position alone decides. The state's centre point is
    // a special value that means cell (0, 0), while the other two cases name their cell directly.
    const struct {
        Point saved;    // the state's Town Hall position
        Point cell;     // the cell it stands for
    } cases[] = {{game->getCenterPoint(), {0, 0}}, {{3, 1}, {3, 1}}, {{-2, 4}, {-2, 4}}};
    for (const auto& c : cases) {
        game->setTownHallPosition(c.saved);
        placeCamera({10, 20}, 0.5f);
        // The button only asks. While the question is up the popup flag holds touches off, and the
        // camera moves once the answer is yes, after which the flag must be clear again.
        city->toTownHallButton(nullptr);
        DropdownUI* question = banner(MainGameLayer::kQuestionTag);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->getLabel()->getString(), "RETURN TO TOWN HALL?");
        EXPECT_TRUE(city->getGameUIPopUp());
        EXPECT_FALSE(MainGameLayer::isTouchWanted());
        question->clickedYesButton();
        step(0.6);
        // The cell's world point is scaled before it is taken from the centre. Cell (3, 1) is at
        // world (120, 120), so at scale 0.5 the layer ends 60 points left of and 60 below the
        // centre.
        const Point expected = centre - Terrain::holderPositionFor(c.cell) * 0.5f;
        EXPECT_NEAR(world()->getPositionX(), expected.x, 0.01f) << "cell " << c.cell.x << ", " << c.cell.y;
        EXPECT_NEAR(world()->getPositionY(), expected.y, 0.01f) << "cell " << c.cell.x << ", " << c.cell.y;
        EXPECT_FALSE(city->getGameUIPopUp());
        EXPECT_TRUE(MainGameLayer::isTouchWanted());
        step(1.0);
    }
}

TEST_F(CityTouchTest, ReturnToTownHallFindsTheHallOnTheMapWhateverTheSavedPosition)
{
    SharedData* game = SharedData::getInstance();
    const Point centre = city->getScreenCentre();
    // The hall's second cell comes first in the map: the pan must not stop
    // on it.
    Terrain* part = addCell({5, -3}, 67);
    part->setPairedTerrain({4, -3});
    addCell({4, -3}, 67);
    // Neither saved position leads to the hall: one is the special centre value and the other
    // names a place where no cell stands. Both must still end at (4, -3), so a hall found on the
    // map goes before the saved position.
    for (const Point& saved : {game->getCenterPoint(), Point(7, 7)}) {
        game->setTownHallPosition(saved);
        placeCamera({10, 20}, 0.5f);
        city->toTownHallButton(nullptr);
        DropdownUI* question = banner(MainGameLayer::kQuestionTag);
        ASSERT_NE(question, nullptr);
        question->clickedYesButton();
        step(0.6);
        const Point expected = centre - Terrain::holderPositionFor({4, -3}) * 0.5f;
        EXPECT_NEAR(world()->getPositionX(), expected.x, 0.01f) << "saved " << saved.x << ", " << saved.y;
        EXPECT_NEAR(world()->getPositionY(), expected.y, 0.01f) << "saved " << saved.x << ", " << saved.y;
        step(1.0);
    }
}

TEST_F(CityTouchTest, TownHallButtonAsksNothingWhilePlacingOrWithAPopup)
{
    // The button is refused at 201 and answered at 200, the value for nothing being placed. Each
    // hindrance is tried alone, so a failure shows which of the two checks has gone.
    SharedData::getInstance()->setBuildingAdjustment(201);
    city->toTownHallButton(nullptr);
    EXPECT_EQ(banner(MainGameLayer::kQuestionTag), nullptr);
    SharedData::getInstance()->setBuildingAdjustment(200);
    city->setGameUIPopUp(true);
    city->keyMenuClicked();
    EXPECT_EQ(banner(MainGameLayer::kQuestionTag), nullptr);
    city->setGameUIPopUp(false);
    city->keyMenuClicked();
    EXPECT_NE(banner(MainGameLayer::kQuestionTag), nullptr) << "the menu key is the button";
}

TEST_F(CityTouchTest, PanCameraToLocationCentresTheWorldPoint)
{
    // At scale 2 the point (120, -60) is 240 right of and 120 below the layer's origin, so the
    // layer has to end at the centre minus (240, -120). Forgetting the scale would leave the point
    // off centre.
    placeCamera({0, 0}, 2.0f);
    city->panCameraToLocation(Point(120, -60));
    step(0.6);
    const Point centre = city->getScreenCentre();
    EXPECT_EQ(world()->getPosition() + Point(120, -60) * 2.0f, centre);
}

TEST_F(CityTouchTest, StoppingTheTreesStopsOnlyTreeCellsAndSaysSo)
{
    Terrain* tree = addCell(Point(0, 1));
    tree->setTree(4);
    Terrain* road = addCell(Point(1, 1));
    road->setRoad(1);
    for (Terrain* cell : {tree, road}) {
        // Both holders get an action that never ends by itself. Whatever the counts show after the
        // notification is then due to the notification and not to an action that ran out.
        cell->getHolder()->runAction(engine::RepeatForever::create(engine::DelayTime::create(1.0f)));
    }
    engine::NotificationCenter::getInstance().postNotification("stopTheTrees");
    EXPECT_EQ(tree->getHolder()->numberOfRunningActions(), 0u);
    EXPECT_EQ(road->getHolder()->numberOfRunningActions(), 1u);
    EXPECT_EQ(citytest::bannersSaying(city, "NO MORE TREES TO TAP!"), 1);
}

TEST_F(CityTouchTest, GalleriesNewsAndPopupsKeepTheCameraStill)
{
    SharedData* game = SharedData::getInstance();
    // Each entry turns one hindrance on and off again. Turning it off matters because the state is
    // shared: a hindrance left on would keep the camera still in the next case and hide a failure
    // there.
    const struct {
        const char* what;
        std::function<void(bool)> hold;
    } holds[] = {
        {"jobs gallery", [game](bool on) { game->setCurrentUIPage(on ? 12 : 0); }},
        {"animal gallery", [game](bool on) { game->setCurrentUIPage(on ? 18 : 0); }},
        {"other galleries", [game](bool on) { game->setCurrentUIPage(on ? 19 : 0); }},
        {"emergency news", [this](bool on) { city->setEmergencyNewsPopup(on); }},
        {"major news", [this](bool on) { city->setMajorNewsPopup(on); }},
        {"scroll popup", [this](bool on) { city->setScrollPopup(on); }},
        {"a popup", [this](bool on) { city->setGameUIPopUp(on); }},
    };
    for (const auto& hold : holds) {
        placeCamera({160, 240}, 1.0f);
        hold.hold(true);
        drag(100, 200, 150, 260);
        pinchDown({150, 300}, {250, 300});
        pinchMove({150, 300}, {250, 300});
        // The fingers go from 100 to 200 apart, well beyond the 22 points that gave a zoom step in
        // the pinch test. An unchanged scale therefore means that the zoom was refused, not that
        // the pinch was too small.
        pinchMove({100, 300}, {300, 300});
        touches().touchesCancelled({1, 2}, {{100, 300}, {300, 300}});
        step(0.3);
        EXPECT_EQ(world()->getPosition(), Point(160, 240)) << hold.what;
        EXPECT_FLOAT_EQ(world()->getScale(), 1.0f) << hold.what;
        hold.hold(false);
    }
    // The tutorial lets a finger pan but no pinch zoom.
    game->setTutorialBOOL(true);
    // The pinch is tried before the drag and at scale 1, so the scale check stands alone. The drag
    // then moves the layer by its full (50, 60), from (160, 240) to (210, 300).
    pinchDown({150, 300}, {250, 300});
    pinchMove({150, 300}, {250, 300});
    pinchMove({100, 300}, {300, 300});
    touches().touchesCancelled({1, 2}, {{100, 300}, {300, 300}});
    EXPECT_FLOAT_EQ(world()->getScale(), 1.0f);
    drag(100, 200, 150, 260);
    EXPECT_EQ(world()->getPosition(), Point(210, 300));
    game->setTutorialBOOL(false);
}

TEST_F(CityTouchTest, OnlyATapLaysARoadPreviewAndALevelDragNever)
{
    addSquare(1);
    placeCamera({160, 240}, 1.0f);
    SharedData* game = SharedData::getInstance();
    game->setBuildingAdjustment(202);
    Terrain* cell = cellAt(0, 0);
    // Released 10 points right of where it went down and half a point up,
    // over the middle of the cell: a short pan, which lays nothing.
    touchDown(150, 240);
    touchMove(160, 240.5f);
    // The move has already panned the layer by 10 points, so the camera is put back to bring cell
    // (0, 0) under the release point again. Otherwise a missing preview could simply mean that the
    // finger had missed the cell.
    placeCamera({160, 240}, 1.0f);
    touchUp(160, 240.5f);
    step();
    EXPECT_EQ(cell->getExpectedRoad(), 0);

    tap(160, 240);
    EXPECT_EQ(cell->getExpectedRoad(), 1) << "a tap takes the cell into the road selection";
}

SDL_Event wheelNotches(int notches, int x, int y)
{
    // The event starts as all zeroes, so fields not set here hold a defined value. A positive y in
    // SDL turns the wheel away from the user, which the test expects to zoom in.
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}

SDL_Event mouse(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the type may be filled. A motion
    // event also carries the held buttons as a mask, which marks it as a drag with the left one.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

TEST_F(CityTouchTest, OnTheDesktopAWheelNotchIsOneZoomLevelAndTheMouseIsOneFinger)
{
    addSquare(1);
    engine::SdlInput input;
    // Window and design size are equal, so one pixel of the window is one point of the city screen
    // and the numbers below need no conversion.
    input.setWindowGeometry(engine::Size(320, 480), engine::Size(320, 480));
    placeCamera({160, 240}, 1.0f);
    const struct {
        int notches;
        float level;
    } turns[] = {{1, 2.0f}, {1, 4.0f}, {1, 4.0f}, {-1, 2.0f}, {-1, 1.0f}, {-1, 0.5f}, {-1, 0.5f}, {1, 1.0f}};
    for (const auto& turn : turns) {
        input.handleEvent(wheelNotches(turn.notches, 160, 240));
        step(0.3);
        EXPECT_FLOAT_EQ(world()->getScale(), turn.level) << "a notch of " << turn.notches;
    }

    // A left-button drag pans; the window's y runs down.
    const Point before = world()->getPosition();
    input.handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    input.handleEvent(mouse(SDL_MOUSEMOTION, 130, 120));
    input.handleEvent(mouse(SDL_MOUSEBUTTONUP, 130, 120));
    step();
    // Twenty pixels down the window are 20 points down the city, where y grows upwards, so the
    // layer moves by (30, -20).
    EXPECT_EQ(world()->getPosition(), before + Point(30, -20));
}

} // namespace

namespace {

// Picking by the grid points near the finger finds exactly the cell the
// walk over every cell finds: on diamond edges and corners, where cells
// overlap their neighbours' edges, and where there is no cell at all.
TEST_F(CityTouchTest, PickingByGridPointsAgreesWithTheWalkEverywhere)
{
    // The starter city: large buildings over several cells, roads, trees,
    // and the placeholders around them.
    rebuildCity([] {
        Utilities::setFirstRun(false);
        SharedData::getInstance()->setAllTerrain(engine::Array::create());
    });
    SharedData* game = SharedData::getInstance();
    // Guards the comparison below: on an empty map both ways would find nothing everywhere and
    // agree without having tested anything.
    ASSERT_GT(game->getAllTerrain()->count(), 10u);
    int hits = 0;
    // The points are world points, so no camera is involved. The grid has 241 by 267 of them, and
    // both step sizes are exact in binary, so the loop gathers no rounding error.
    for (float x = -900; x <= 900; x += 7.5f) {
        for (float y = -500; y <= 500; y += 3.75f) {
            const Point p(x, y);
            Terrain* walked = TouchRules::pickTerrain(game->getAllTerrain(), p);
            // Compares the cells themselves and not their locations, so where two cells overlap
            // both ways must choose the same one. The first difference ends the test and prints
            // its point.
            ASSERT_EQ(TouchRules::pickTerrain(*game, p), walked) << x << "," << y;
            hits += walked != nullptr;
        }
    }
    EXPECT_GT(hits, 1000);
}

} // namespace
