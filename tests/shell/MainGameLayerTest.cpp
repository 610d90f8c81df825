/*
 * Runs a live city screen through the notifications, key presses and host messages it reacts to,
 * then reads the result from its child nodes, its labels and the shared game state. Tests that
 * need a special opening state rebuild the screen with a lambda, which runs after the old screen
 * is removed and before the new one is created, since the layer reads that state while it is being
 * built. Handlers act during the post itself, so results are often checked with no step in
 * between. Animations are sampled by stepping fractions of a second, then stepped past their end
 * to prove that they stop.
 */
#include "shell/MainGameLayerTestSupport.h"

#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/menu/MenuItemToggle.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "ui/BackButtonHandler.h"
#include "ui/DialogBox.h"
#include "ui/DropdownUI.h"
#include "shell/MainGameScene.h"
#include "ui/PixelatedLabel.h"
#include "progression/HeartRewardSystem.h"
#include "ui/TextColours.h"
#include "state/Constants.h"
#include "state/SharedData.h"

#include <filesystem>
#include <vector>

namespace {

using citytest::CityTest;

// Boxes the amount under the key "amount", where the currency handlers look for it. The box holds
// an int, so a test amount has to fit one; the largest used here is -2000000.
engine::Dictionary* amountPayload(long long amount)
{
    auto* payload = engine::Dictionary::create();
    payload->setObject(engine::Integer::create(static_cast<int>(amount)), "amount");
    return payload;
}

// The floating amounts: pixelated labels added straight to the city layer
// above everything else.
std::vector<PixelatedLabel*> amountLabels(MainGameLayer* city)
{
    std::vector<PixelatedLabel*> labels;
    for (engine::Node* child : city->getChildren()) {
        // Depth alone is not enough to identify an amount, so the cast below also drops nodes of
        // other kinds that share this depth.
        if (child->getZOrder() == MainGameLayer::kAmountLabelZ) {
            if (auto* label = engine::dynamicCast<PixelatedLabel>(child)) {
                // Child order is kept, so labels come out in the order their notifications were
                // posted. The side-by-side test depends on that when it compares neighbours.
                labels.push_back(label);
            }
        }
    }
    return labels;
}

TEST_F(CityTest, SceneHoldsTheCityLayerAndEveryoneReachesIt)
{
    auto& centre = engine::NotificationCenter::getInstance();
    // Taken before the second screen exists, because the fixture's own city is already observing.
    // Getting the same number back later shows that exactly the new layer's observers were
    // removed.
    const std::size_t observers = centre.observerCount();
    auto* made = dynamic_cast<MainGameScene*>(MainGameLayer::scene());
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->getMainGameLayer(), nullptr);
    EXPECT_EQ(made->getMainGameLayer()->getParent(), made);
    // The static pointer now names the newest layer, although the fixture's city is still on the
    // stage.
    EXPECT_EQ(MainGameLayer::mainGameLayer(), made->getMainGameLayer());
    // On the stage and off it again, as when a visit replaces the city.
    scene->addChild(made);
    step();
    made->removeFromParentAndCleanup(true);
    // Removing the scene drops the stage's hold on it, but the pool may still keep a reference
    // from its creation. Without the drain the layer would still be alive at the checks below.
    engine::AutoreleasePool::current().drain();
    // The layer that ran its set-up last is gone: nothing may reach it,
    // and it observes nothing any more.
    EXPECT_EQ(MainGameLayer::mainGameLayer(), nullptr);
    EXPECT_EQ(centre.observerCount(), observers);

    // A city screen that never reached the stage goes with its scene too.
    MainGameLayer::scene();
    // This scene was never given a parent, so the drain on the next line is what destroys it. The
    // pointer must be cleared on that path too, not just when a layer leaves the stage.
    EXPECT_NE(MainGameLayer::mainGameLayer(), nullptr);
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(MainGameLayer::mainGameLayer(), nullptr);
}

// Looks up the parts by tag and compares their depths with a fixed table, so moving a part in the
// layer means changing its row here as well.
TEST_F(CityTest, ScreenIsBuiltWithItsTaggedPartsAtTheirDepths)
{
    struct Part {
        int tag;
        int z;
    };
    const Part parts[] = {
        {MainGameLayer::kBackgroundTag, -1},    {MainGameLayer::kNewsBarTag, 3},
        {MainGameLayer::kNewsFeedBarTag, 1},    {MainGameLayer::kTownHallMenuTag, 3},
        {MainGameLayer::kLandWatchMenuTag, 3},  {MainGameLayer::kLandUsedLabelTag, 5},
        {MainGameLayer::kLandMaxLabelTag, 5},
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.tag);
        engine::Node* child = city->getChildByTag(part.tag);
        // Stops here when a part is absent, because the next line reads through the pointer. The
        // trace above adds the tag to the failure message.
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->getZOrder(), part.z);
    }
    EXPECT_EQ(city->getTopBar()->getZOrder(), MainGameLayer::kTopBarZ);
    // Points count upwards from the bottom of a 480-point-high screen, so (0, 480) is the top left
    // corner.
    EXPECT_EQ(city->getTopBar()->getPosition(), engine::Point(0, 480));
    EXPECT_FALSE(city->getNewJobNotification()->isVisible());
    EXPECT_EQ(MainGameLayer::mainGameLayer(), city);
    // The city starts with touch wanted; the loop applies it on its tick.
    EXPECT_TRUE(MainGameLayer::isTouchWanted());
}

TEST_F(CityTest, CurrencyLabelsShowTheBalancesAsWholeNumbers)
{
    // 12345678901 lies beyond the 32-bit limit of 2147483647, so a label that passed the balance
    // through an int would show a wrong number.
    rebuildCity([] {
        SharedData::getInstance()->gainMoney(12345678901.0, false);
        SharedData::getInstance()->setBux(42);
    });
    const double money = SharedData::getInstance()->getMoney();
    // Makes sure the large gain really arrived in full; otherwise the label could agree with a
    // balance that had itself been cut.
    ASSERT_GT(money, 12345678900.0);
    // The opening text is bare digits. The one-second loop later writes the same balance with
    // thousands separators and adds a "u" to the Zenium, so these labels must be read before its
    // first tick.
    EXPECT_EQ(city->getMoneyLabel()->getString(), std::to_string(static_cast<long long>(money)));
    EXPECT_EQ(city->getZeniumLabel()->getString(), "42");
    EXPECT_EQ(city->getZeniumLabel()->getPosition(), engine::Point(36, 478));
}

TEST_F(CityTest, ChangesOfCurrencyFloatAnAmountNearTheirLabel)
{
    struct Case {
        const char* name;
        bool showingMuzenium;
        long long amount;
        const char* text; // null: nothing floats
        engine::Color3B colour;
    };
    // Losses in the light warning red that reads on the navy bar.
    const engine::Color3B red = textcolour::kWarning, green(0, 255, 0);
    // moneyChanged floats whichever currency is showing, buxChanged just while the muzenium is not
    // showing, and muzeniumChanged just while it is. A change of 0 counts as a gain: "+0" in
    // green.
    const Case cases[] = {
        {"moneyChanged", false, -50, "-50", red},      {"moneyChanged", false, 30, "+30", green},
        {"moneyChanged", true, 0, "+0", green},        {"buxChanged", false, -3, "-3", red},
        {"buxChanged", true, 5, nullptr, green},       {"muzeniumChanged", true, 2, "+2", green},
        {"muzeniumChanged", false, 2, nullptr, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.amount));
        // Set before the post, because the handler decides at that moment whether anything floats.
        city->setShowingMuzenium(c.showingMuzenium);
        engine::NotificationCenter::getInstance().postNotification(c.name, amountPayload(c.amount));
        auto labels = amountLabels(city);
        if (!c.text) {
            EXPECT_TRUE(labels.empty());
            continue;
        }
        // Exactly one label also shows that the previous case left nothing behind.
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->getString(), c.text);
        EXPECT_EQ(labels[0]->getColor(), c.colour);
        // Beside its figure on the bar: ending left of the coins, starting
        // right of the Zenium.
        const bool money = std::string(c.name) == "moneyChanged";
        EXPECT_EQ(labels[0]->getPosition(), money ? city->moneyAmountPoint() : city->zeniumAmountPoint());
        // An anchor of 1 puts the text's right edge on the point, so longer amounts grow
        // leftwards; 0 puts the left edge there and they grow rightwards.
        EXPECT_EQ(labels[0]->getAnchorPoint().x, money ? 1.0f : 0.0f);
        const float y = labels[0]->getPositionY();
        // It holds for a second, then rises a little while it fades, and goes.
        step(0.75);
        // Sampled at 0.75 seconds, still inside the hold: neither the height nor the opacity has
        // moved yet.
        EXPECT_EQ(labels[0]->getPositionY(), y);
        EXPECT_EQ(labels[0]->getOpacity(), 255);
        step(0.5);
        // At 1.25 seconds the label is a quarter of a second past the hold, so it is higher and
        // visibly fainter. Half a second later, at 1.75, it must have been removed.
        EXPECT_GT(labels[0]->getPositionY(), y);
        EXPECT_LT(labels[0]->getOpacity(), 200);
        step(0.5);
        EXPECT_TRUE(amountLabels(city).empty());
    }
}


// Posts three changes with no step between them, so all three labels are alive together and have
// to share the row.
TEST_F(CityTest, ChangesCloseTogetherFloatSideBySideAwayFromTheirFigure)
{
    // A buyout's price and its reward, and a coin price and its prize.
    for (const char* name : {"buxChanged", "moneyChanged"}) {
        SCOPED_TRACE(name);
        const bool money = std::string(name) == "moneyChanged";
        engine::NotificationCenter::getInstance().postNotification(name, amountPayload(-35));
        engine::NotificationCenter::getInstance().postNotification(name, amountPayload(40));
        // A much wider text than the other two, so spacing that suited two-digit amounts alone
        // would show up as an overlap.
        engine::NotificationCenter::getInstance().postNotification(name, amountPayload(-2000000));
        auto labels = amountLabels(city);
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(labels[0]->getPosition(), money ? city->moneyAmountPoint() : city->zeniumAmountPoint());
        for (std::size_t i = 1; i < labels.size(); ++i) {
            // Comparing neighbours is enough: each label must lie strictly beyond the one before
            // it in a single direction, so it cannot touch an earlier one either.
            const engine::Rect before = labels[i - 1]->getBoundingBox();
            const engine::Rect after = labels[i]->getBoundingBox();
            EXPECT_FALSE(before.intersectsRect(after)) << labels[i - 1]->getString() << " and " << labels[i]->getString();
            // Equal bottom edges mean the labels spread sideways and do not stack.
            EXPECT_EQ(after.origin.y, before.origin.y);
            // Each next one further from the figure.
            EXPECT_TRUE(money ? after.getMaxX() < before.getMinX() : after.getMinX() > before.getMaxX());
        }
        step(2.5);
        EXPECT_TRUE(amountLabels(city).empty());
        // Once they have gone, the next change floats at its figure again.
        engine::NotificationCenter::getInstance().postNotification(name, amountPayload(5));
        // The offset must depend on labels still showing, not on a running count, or this fourth
        // change would start away from the figure.
        ASSERT_EQ(amountLabels(city).size(), 1u);
        EXPECT_EQ(amountLabels(city)[0]->getPosition(), money ? city->moneyAmountPoint() : city->zeniumAmountPoint());
        // Clears the last label before the loop turns to the other currency, which expects to find
        // exactly three.
        step(2.5);
    }
}
// Samples the glow at its white peak after a quarter second and back on orange after half a
// second.
TEST_F(CityTest, FoundJobMakesTheJobsCounterGlowAndSettleOrange)
{
    PixelatedLabel* counter = city->getJobsCounter();
    engine::NotificationCenter::getInstance().postNotification("jobsFound");
    step(0.25);
    EXPECT_EQ(counter->getColor(), engine::Color3B(255, 255, 255));
    step(0.25);
    EXPECT_EQ(counter->getColor(), engine::Color3B(255, 170, 70));
    step(5.0);
    // No running action after five more seconds shows that the pulse is finite; the orange checked
    // next is then a resting colour and not a passing one.
    EXPECT_EQ(counter->numberOfRunningActions(), 0u);
    EXPECT_EQ(counter->getColor(), engine::Color3B(255, 170, 70));
}

// Covers the two ways the spirit display changes: the toggle flips the stored setting together
// with the visible nodes, while the notification rewrites the text.
TEST_F(CityTest, SpiritWatchFollowsItsSettingAndItsNotification)
{
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    ASSERT_NE(land, nullptr);
    // The starting value is read and not assumed, so the checks hold whether the setting begins on
    // or off.
    const bool shown = land->isSpiritWatchEnabled();
    EXPECT_EQ(city->getSpiritLabel()->isVisible(), shown);
    city->toggleSpiritWatch();
    EXPECT_EQ(land->isSpiritWatchEnabled(), !shown);
    EXPECT_EQ(city->getSpiritLabel()->isVisible(), !shown);
    EXPECT_EQ(city->getSpiritWatchMenu()->isVisible(), !shown);
    EXPECT_EQ(timesPlayed("tap_03.mp3"), 1);

    // The starter city's decor already gives the town some spirit.
    const std::string expected = std::to_string(static_cast<long long>(land->getGameTotalSpirit())) + "/" +
                                 std::to_string(SharedData::getInstance()->getMaxSpirit());
    // Puts in a text that is certainly wrong. Without it a handler that did nothing could pass,
    // because the label might already show the right numbers.
    city->getSpiritLabel()->setString("stale");
    engine::NotificationCenter::getInstance().postNotification("updateSpiritWatchDisplay");
    EXPECT_EQ(city->getSpiritLabel()->getString(), expected);
}

TEST_F(CityTest, VisitingHidesTheCurrenciesAndStartsNoPopup)
{
    // The screen takes its visiting state from these stored values as it is built, so they have to
    // be written inside the lambda.
    rebuildCity([] {
        engine::UserDefault::getInstance().setBoolForKey("isVisiting", true);
        engine::UserDefault::getInstance().setIntegerForKey("visitTreeBonusZenium", 7);
        // Gives the screen a reason to open the question banner, as in the next test, so its
        // absence below is due to the visit.
        SharedData::getInstance()->setScheduledFreeBuilding(1);
    });
    EXPECT_TRUE(city->getIsVisiting());
    EXPECT_FALSE(city->getCurrencyToggle()->isVisible());
    EXPECT_FALSE(city->getZeniumLabel()->isVisible());
    EXPECT_FALSE(city->getMoneyLabel()->isVisible());
    EXPECT_FALSE(city->getCoin()->isVisible());
    EXPECT_FALSE(city->getShopButton()->isVisible());
    ASSERT_NE(city->getOnlineStatusLabel(), nullptr);
    EXPECT_FALSE(city->getChildByTag(MainGameLayer::kNewsBarTag)->isVisible());
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kQuestionTag), nullptr);
    // With 7 stored as the tree bonus before the visit, 5 must be left for the session once the
    // screen is up.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("sessionTreeBonusLeft"), 5);
}

TEST_F(CityTest, ScheduledFreeBuildingShowsItsArrivalBanner)
{
    // By the time the screen is up the building must count as scheduled, and that is what brings
    // the arrival banner.
    rebuildCity([] { SharedData::getInstance()->setFreeBuildingAtAdjustment(1); });
    EXPECT_EQ(SharedData::getInstance()->getScheduledFreeBuilding(), 1);
    auto* banner = engine::dynamicCast<DropdownUI>(city->getChildByTag(MainGameLayer::kQuestionTag));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getType(), DropdownUI::kArrivalType);
    EXPECT_EQ(banner->getZOrder(), MainGameLayer::kBannerZ);
    EXPECT_FALSE(banner->getLabel()->getString().empty());
    // The banner lies above the city on the back-key stack.
    auto* handler = Quillmarsh::BackButtonHandler::instance();
    // Two entries: the city itself and the banner. The top one gets the back key first, so the key
    // closes the banner before it can ask about leaving.
    EXPECT_EQ(handler->count(), 2u);
    // The banner has more than one base class. Going through BackButtonHandlerNode first picks the
    // base under which the stack knows it; another route to Ref could give a different address.
    EXPECT_EQ(handler->top(), static_cast<engine::Ref*>(static_cast<Quillmarsh::BackButtonHandlerNode*>(banner)));
}

// --- the back key and the exit dialog ---

TEST_F(CityTest, BackKeyAsksOnceWhetherToExit)
{
    // True means that the city took the key itself.
    EXPECT_TRUE(backKey());
    auto* dialog = engine::dynamicCast<DialogBox>(city->getChildByTag(MainGameLayer::kExitDialogTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getDelegate(), city);
    ASSERT_EQ(host.messagesNamed("showDialogBox").size(), 1u);
    // Pressed again while the dialog is still open: neither a second host message nor a second
    // dialog may come of it.
    backKey();
    EXPECT_EQ(host.messagesNamed("showDialogBox").size(), 1u);
    // Counted over the children, because a lookup by tag returns one match and would hide a
    // duplicate.
    int dialogs = 0;
    for (engine::Node* child : city->getChildren()) {
        dialogs += engine::dynamicCast<DialogBox>(child) != nullptr;
    }
    EXPECT_EQ(dialogs, 1);
}

// Plays the host's answer to the prompt; "0" stands for the negative button. The dialog must leave
// the city without any "finish" being sent.
TEST_F(CityTest, CancelInTheExitDialogRemovesItAndStays)
{
    backKey();
    host.fire("onPromptDismiss", R"({"positiveTapped":"0"})");
    step();
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kExitDialogTag), nullptr);
    EXPECT_TRUE(host.messagesNamed("finish").empty());
    // The key asks again.
    backKey();
    // A dialog that was only hidden, or a flag left set, would keep the second question from
    // appearing.
    EXPECT_NE(city->getChildByTag(MainGameLayer::kExitDialogTag), nullptr);
}

TEST_F(CityTest, ExitInTheExitDialogSavesThenFinishes)
{
    const std::filesystem::path save = constants::savePath();
    // Removes any earlier save, so a file found afterwards can only come from this exit.
    std::filesystem::remove(save);
    SharedData::getInstance()->setBux(77);
    backKey();
    host.fire("onPromptDismiss", R"({"positiveTapped":"1"})");
    step();
    EXPECT_TRUE(std::filesystem::exists(save));
    // Exactly one message, so the host is not asked twice to close.
    EXPECT_EQ(host.messagesNamed("finish").size(), 1u);
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kExitDialogTag), nullptr);
    ASSERT_TRUE(Utilities::loadGame(""));
    EXPECT_EQ(SharedData::getInstance()->getBux(), 77);
}

// --- hearts ---

// A stand-in for the heart system's counter: eleven hearts tagged 0 to 10.
engine::Node* addHeartCounter(MainGameLayer* city)
{
    // The tags matter more than the nodes: the blink handler finds its slots by tags 0 to 10, so
    // plain empty nodes are enough.
    engine::Node* counter = engine::Node::create();
    for (int i = 0; i < 11; ++i) {
        counter->addChild(engine::Node::create(), 0, i);
    }
    city->addChild(counter, 5, MainGameLayer::kHeartCounterTag);
    return counter;
}

// Whether a heart is already active depends on the game state, so the expected sound count is
// worked out from it and not fixed.
TEST_F(CityTest, SpawnedHeartBlinksTheEmptySlotsAndSoundsWhenNoneIsActive)
{
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    ASSERT_NE(hearts, nullptr);
    hearts->setHeartNo(3);
    // The setter takes a change, not a level. Subtracting the current level lands on 2 wherever it
    // started.
    hearts->setHeartLevelBy(2 - hearts->HeartLevel());
    engine::Node* counter = addHeartCounter(city);
    engine::NotificationCenter::getInstance().postNotification("heartSpawned");
    EXPECT_EQ(timesPlayed("recreation_01.mp3"), hearts->isHeartActive() ? 0 : 1);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        // With level 2 and three hearts, tags 0 to 4 stand still and tags 5 to 10 blink, which
        // makes six slots. Each blinking slot runs one action.
        EXPECT_EQ(counter->getChildByTag(i)->numberOfRunningActions(), i >= 5 ? 1u : 0u);
    }
    step(0.25);
    EXPECT_EQ(counter->getChildByTag(7)->getColor(), engine::Color3B(150, 0, 0));
    EXPECT_EQ(counter->getChildByTag(2)->getColor(), engine::Color3B(255, 255, 255));
    // It blinks on and on.
    step(30);
    // An endless repeat counts as one action. Finding it still there after thirty seconds rules
    // out a fixed number of blinks.
    EXPECT_EQ(counter->getChildByTag(7)->numberOfRunningActions(), 1u);
}

TEST_F(CityTest, HeartCounterIsRebuiltOnlyOnTheOwnCity)
{
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    ASSERT_NE(hearts, nullptr);
    // With this flag still set the rebuilt counter would have no hearts at all, as the second half
    // of the test checks.
    hearts->setIsFirstHeart(false);
    hearts->setHeartLevelBy(1 - hearts->HeartLevel());
    hearts->setHeartNo(2);
    addHeartCounter(city);
    // An old hot spot is planted as well, so the rebuild has to replace it and not merely add one.
    city->addChild(engine::Node::create(), 62, MainGameLayer::kHeartHotSpotTag);
    engine::NotificationCenter::getInstance().postNotification("updateHeartCounterUI");
    // The heart system's counter in place of the old, with a hot spot over it.
    engine::Node* counter = city->getChildByTag(MainGameLayer::kHeartCounterTag);
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->getChildrenCount(), 11u);
    // Gives an empty name when the tag is absent or the node is not a sprite, so a wrong slot
    // fails its comparison instead of crashing the test.
    auto frame = [&](int i) {
        auto* sprite = dynamic_cast<engine::Sprite*>(counter->getChildByTag(i));
        return sprite ? sprite->getPictureName() : std::string();
    };
    // At level 1 with two hearts, tag 0 shows the upgrade picture, tags 1 and 2 are full, and tags
    // 3 to 10 are missing.
    EXPECT_EQ(frame(0), "HUDHeartupgrade.png");
    EXPECT_EQ(frame(1), "HUDHeart.png");
    EXPECT_EQ(frame(2), "HUDHeart.png");
    EXPECT_EQ(frame(3), "HUDHeartmissing.png");
    EXPECT_EQ(frame(10), "HUDHeartmissing.png");
    // Collected hearts blink five times, then stand.
    EXPECT_EQ(counter->getChildByTag(1)->numberOfRunningActions(), 1u);
    EXPECT_EQ(counter->getChildByTag(3)->numberOfRunningActions(), 0u);
    step(4);
    EXPECT_EQ(counter->getChildByTag(1)->numberOfRunningActions(), 0u);
    EXPECT_EQ(counter->getChildByTag(1)->getColor(), engine::Color3B(255, 255, 255));
    engine::Node* hotSpot = city->getChildByTag(MainGameLayer::kHeartHotSpotTag);
    ASSERT_NE(hotSpot, nullptr);
    EXPECT_EQ(hotSpot->getZOrder(), 62);
    EXPECT_EQ(hotSpot->getChildrenCount(), 1u);

    // Before a city's first heart the counter is empty.
    hearts->setIsFirstHeart(true);
    engine::NotificationCenter::getInstance().postNotification("updateHeartCounterUI");
    ASSERT_NE(city->getChildByTag(MainGameLayer::kHeartCounterTag), nullptr);
    // The counter node itself stays in place; just its hearts are gone.
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kHeartCounterTag)->getChildrenCount(), 0u);

    rebuildCity([] { engine::UserDefault::getInstance().setBoolForKey("isVisiting", true); });
    engine::Node* standIn = addHeartCounter(city);
    engine::NotificationCenter::getInstance().postNotification("updateHeartCounterUI");
    EXPECT_EQ(city->getChildByTag(MainGameLayer::kHeartCounterTag), standIn);
}

TEST_F(CityTest, MaxHeartEventHoldsTheScreenOnTheRewardPage)
{
    // Starts from page 0, so the 17 read below must have been set by the event.
    SharedData::getInstance()->setCurrentUIPage(0);
    // The music's step runs on the city too.
    const unsigned int before = city->numberOfRunningActions();
    engine::NotificationCenter::getInstance().postNotification("runMaxHeartEvent");
    EXPECT_EQ(SharedData::getInstance()->getCurrentUIPage(), 17);
    EXPECT_TRUE(city->getGameUIPopUp());
    // One action more than before the event: the delayed request for the heart packet. It has to
    // be gone again at the end.
    EXPECT_EQ(city->numberOfRunningActions(), before + 1);
    // The celebration plays over everything, then takes itself away.
    engine::Node* celebration = nullptr;
    // The celebration is found by its depth of 999, because the test has no tag to look it up by.
    for (engine::Node* child : city->getChildren()) {
        if (child->getZOrder() == 999) {
            celebration = child;
        }
    }
    ASSERT_NE(celebration, nullptr);
    EXPECT_EQ(timesPlayed("extra_09.mp3"), 1);
    // The node removes itself during the step. Holding a reference keeps it alive, so its parent
    // can still be read afterwards.
    celebration->retain();
    // The heart packet is asked for three seconds later.
    step(3.6);
    EXPECT_EQ(city->numberOfRunningActions(), before);
    EXPECT_EQ(celebration->getParent(), nullptr);
    celebration->release();
}

// --- the land counter ---

TEST_F(CityTest, LandCounterShowsTheLandInUseAndTheLimitInItsColour)
{
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    const int future = land->getFutureUsedTerrainResourced();
    const int limit = land->getMaxNumberOfTerrainAllowed();
    // The first figure is the future use of land, not the current one, and its label carries the
    // slash.
    EXPECT_EQ(city->getLandUsedLabel()->getString(), std::to_string(future) + "/");
    EXPECT_EQ(city->getLandMaxLabel()->getString(), std::to_string(limit));
    EXPECT_EQ(city->getLandMaxLabel()->getColor(), ExpandTerrainPlist::getColorForTerrainMaxLabel(future, limit));
}

TEST_F(CityTest, TwentyTwoCellsOfLandInUseStartTheHearts)
{
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    HeartRewardSystem* hearts = SharedData::getInstance()->getHeartReward();
    ASSERT_FALSE(hearts->isHeartSystemUnlocked());
    // Trees take land: planted far off until one short of 22.
    int planted = 0;
    // Each tree gets its own column, x 40, 41 and so on, so no two share a cell. The same counter
    // limits the loop below.
    auto plant = [&planted] {
        Terrain* tree = Terrain::create();
        tree->setLocation({static_cast<float>(40 + planted++), 40});
        tree->setStatus(2);
        tree->setTree(1);
        SharedData::addTerrainToAllTerrainArray(tree);
    };
    // The limit of 30 ends the loop even if trees took no land; the assertion after it then fails
    // instead of the test hanging.
    while (land->getCurrentUsedTerrainResourced() < 21 && planted < 30) {
        plant();
    }
    ASSERT_EQ(land->getCurrentUsedTerrainResourced(), 21);
    // The recount runs on this notification, so 21 cells are tested first and the threshold is
    // then crossed with a single tree.
    engine::NotificationCenter::getInstance().postNotification("terrainCountChange");
    EXPECT_FALSE(hearts->isHeartSystemUnlocked());
    plant();
    engine::NotificationCenter::getInstance().postNotification("terrainCountChange");
    EXPECT_TRUE(hearts->isHeartSystemUnlocked());
}

TEST_F(CityTest, LargerLandUnlocksTheResidencesOnceWithAnAlert)
{
    struct Case {
        int extraLand;
    };
    // A new city's limit is below 70: no extra land unlocks nothing, 70 more
    // the first residence, 110 more both.
    const Case cases[] = {{0}, {70}, {110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraLand);
        rebuildCity([] {});
        ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
        land->increaseFreeLandCountBy(c.extraLand);
        // Clears a notice the rebuilt screen may already show, so one found after the post belongs
        // to this recount.
        city->removeChildByTag(MainGameLayer::kNoticeTag);
        const int limit = land->getMaxNumberOfTerrainAllowed();
        if (c.extraLand == 0) {
            ASSERT_LT(limit, 70);
        }
        engine::NotificationCenter::getInstance().postNotification("terrainCountChange");
        engine::Dictionary* residences = SharedData::getInstance()->getResidenceUnlockDict();
        // A key that is absent or holds something other than a Bool reads as still locked.
        auto flag = [residences](int key) {
            auto* value = engine::dynamicCast<engine::Bool>(residences->objectForKey(key));
            return value && value->getValue();
        };
        EXPECT_EQ(flag(1), limit >= 70);
        EXPECT_EQ(flag(2), limit >= 110);
        // Just the 110 case may open the second residence. With 70 more the limit must therefore
        // stay below 110, which means a new city starts with less than 40.
        EXPECT_EQ(flag(2), c.extraLand == 110);
        auto* alert = engine::dynamicCast<DropdownUI>(city->getChildByTag(MainGameLayer::kNoticeTag));
        const bool unlockedNow = limit >= 70;
        // A single alert is expected even when one recount opens both residences.
        ASSERT_EQ(alert != nullptr, unlockedNow);
        if (alert) {
            EXPECT_EQ(alert->getLabel()->getString(), "NEW RESIDENCES UNLOCKED!");
        }
        // A second recount unlocks nothing more and says nothing.
        city->removeChildByTag(MainGameLayer::kNoticeTag);
        engine::NotificationCenter::getInstance().postNotification("terrainCountChange");
        EXPECT_EQ(city->getChildByTag(MainGameLayer::kNoticeTag), nullptr);
        // The state is a fresh one's for the next case.
        residences->setObject(engine::Bool::create(false), 1);
        residences->setObject(engine::Bool::create(false), 2);
        // Takes the added land back out again, since the land record is shared state and not part
        // of the screen.
        land->increaseFreeLandCountBy(-c.extraLand);
    }
}

TEST_F(CityTest, ShortOfLandFlashesTheCounterRed)
{
    engine::LabelTTF* used = city->getLandUsedLabel();
    engine::LabelTTF* limit = city->getLandMaxLabel();
    // The limit label's resting colour depends on the land in use, so it is remembered here and
    // not taken to be white.
    const engine::Color3B settled = limit->getColor();
    city->notEnoughAlert(MainGameLayer::kNotEnoughLand);
    step(0.25);
    EXPECT_EQ(used->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(limit->getColor(), engine::Color3B(255, 0, 0));
    step(0.25);
    // Half a second in, one red flash is over and the label is back on white.
    EXPECT_EQ(used->getColor(), engine::Color3B(255, 255, 255));
    step(2.1);
    EXPECT_EQ(used->numberOfRunningActions(), 0u);
    EXPECT_EQ(limit->numberOfRunningActions(), 0u);
    // The flash has to end on the label's own colour. Ending on white would lose the hint about
    // how close the limit is.
    EXPECT_EQ(limit->getColor(), settled);
}

} // namespace

// Opens the city at tutorial step 1 with touch unwanted. Just over two seconds later the count
// must be 2 and touch wanted again, without a tap being sent.
TEST_F(CityTest, NewCityStartsTheFirstRunTutorialAndAnswersTouchWithItsFirstBox)
{
    rebuildCity([] {
        SharedData::getInstance()->setTutorialBOOL(true);
        SharedData::getInstance()->setTutorialCount(1);
    });
    EXPECT_TRUE(SharedData::getInstance()->getTutorialBOOL());
    EXPECT_FALSE(MainGameLayer::isTouchWanted());
    step(2.1);
    EXPECT_EQ(SharedData::getInstance()->getTutorialCount(), 2);
    EXPECT_TRUE(MainGameLayer::isTouchWanted());
}
