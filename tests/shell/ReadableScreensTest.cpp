/*
 * Measures what a rendered frame shows: the box and contrast of each label's drawn pixels, and the
 * world boxes of buttons and bars. One test first checks the measuring itself on labels of known
 * colours, since the others rest on it. Each screen test then follows one path: set the state, add
 * the node to the scene or city, step until it has settled, keep a picture, and compare boxes and
 * contrasts. Two fixtures carry this, one over a bare scene and one over the whole city.
 * Coordinates are points on a 320 x 480 screen with y growing upwards.
 */
#include "shell/LabelInkSupport.h"
#include "shell/MainGameLayerTestSupport.h"
#include "shell/PopupTestSupport.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemLabel.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/scene/LayerColor.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "online/ServerSaveSystem.h"
#include "ui/DropdownUI.h"
#include "shell/LanguageSelectHandler.h"
#include "shell/NorvellisTerms.h"
#include "shell/StartLoadingLayer.h"
#include "state/Constants.h"
#include "state/Utilities.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Screens drawn off screen with the build's art and read as a player reads
// them: every label's ink against what is behind it, and where buttons and
// their captions sit.
engine::Rect worldBox(const engine::Node* node)
{
    // The node's own rectangle starts at its local origin, and its world transform brings in the
    // position and scale of its parents. Children that reach outside the content size don't widen
    // the box.
    return node->nodeToWorldTransform().apply(engine::Rect(engine::Point(), node->getContentSize()));
}

// Gives the lower left corner and then the size, for the messages of failed checks.
std::string describe(const engine::Rect& r)
{
    std::ostringstream out;
    out << "(" << r.getMinX() << ", " << r.getMinY() << ", " << r.size.width << " x " << r.size.height << ")";
    return out.str();
}

class ReadableScreensTest : public shottest::InkReading<shottest::OffscreenTest<popuptest::PopupTest>> {
protected:
    // Overlap of more than a point's width: touching edges are fine.
    static bool overlap(const engine::Rect& a, const engine::Rect& b)
    {
        // Both axes must cross by more than a point. With a spanning 0 to 100, a b starting at 99
        // gives 99 < 99 and is apart, while one starting at 98 overlaps if the heights cross too.
        return a.getMinX() < b.getMaxX() - 1 && b.getMinX() < a.getMaxX() - 1 && a.getMinY() < b.getMaxY() - 1 &&
               b.getMinY() < a.getMaxY() - 1;
    }
};

TEST_F(ReadableScreensTest, InkIsTheLabelAsSeenAndItsContrastThatOfWcag)
{
    // White on black is (1 + 0.05) / (0 + 0.05) = 21, the top of the scale. Grey 118 on white
    // comes to about 4.54, just over the 4.5 asked of text further down.
    EXPECT_NEAR(shottest::contrastRatio({255, 255, 255, 255}, {0, 0, 0, 255}), 21.0, 1e-9);
    EXPECT_NEAR(shottest::contrastRatio({118, 118, 118, 255}, {255, 255, 255, 255}), 4.54, 0.01);

    // Grey 200 has a relative luminance near 0.58, so white on it gives about 1.05 / 0.63 = 1.7,
    // well under 2, while the dark blue of the second label gives more than 10.
    scene->addChild(engine::LayerColor::create({200, 200, 200, 255}));
    auto* pale = engine::LabelTTF::create("PALE", "", 16);
    pale->setPosition({160, 300});
    scene->addChild(pale);
    auto* dark = engine::LabelTTF::create("DARK", "", 16);
    dark->setFontFillColor({20, 20, 40});
    dark->setPosition({160, 200});
    scene->addChild(dark);

    const shottest::Ink paleInk = ink(pale);
    EXPECT_GT(paleInk.pixels, 20);
    EXPECT_LT(paleInk.contrast, 2.0) << "white on light grey";
    EXPECT_TRUE(paleInk.box().containsPoint({160, 300})) << describe(paleInk.box());
    EXPECT_GT(ink(dark).contrast, 7.0);
    // The list holds one "text: contrast" entry for each failing label, so the expected number
    // goes through the same to_string. DARK must be missing from it.
    EXPECT_EQ(unreadable(scene), (std::vector<std::string>{"PALE: " + std::to_string(paleInk.contrast)}));
}

TEST_F(ReadableScreensTest, TheLanguagePickerShowsTwoColumnsApartWithTheirLabelsCentredAndReadable)
{
    // Nothing is tapped in this test, so the picker gets no target and no selector.
    LanguageSelectHandler* picker = LanguageSelectHandler::createWithSelector(nullptr, nullptr);
    ASSERT_NE(picker, nullptr);
    picker->setPosition({160, 240});
    scene->addChild(picker);
    step();
    keepShot("language-picker.png");

    // Both boxes are upright rectangles, so two opposite corners inside the body prove the whole
    // button inside.
    const engine::Rect body = worldBox(picker->getBody());
    std::vector<engine::Node*> buttons = picker->getMenu()->getChildren();
    // The exact count also keeps the loop below from passing with no buttons to look at.
    ASSERT_EQ(buttons.size(), 12u);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const engine::Rect box = worldBox(buttons[i]);
        EXPECT_TRUE(body.containsPoint({box.getMinX(), box.getMinY()}) &&
                    body.containsPoint({box.getMaxX(), box.getMaxY()}))
            << "button " << i << " " << describe(box) << " outside the body " << describe(body);
        // Starting at i + 1 compares each pair once and no button with itself: 66 pairs for twelve
        // buttons.
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            EXPECT_FALSE(overlap(box, worldBox(buttons[j])))
                << "buttons " << i << " and " << j << ": " << describe(box) << " " << describe(worldBox(buttons[j]));
        }
        std::vector<engine::LabelTTF*> captions;
        shottest::shownLabels(buttons[i], captions);
        ASSERT_EQ(captions.size(), 1u);
        // Centring is judged by the drawn pixels and not by the label's content size, which can
        // hold empty space around the letters. Height gets more room than width because the ink's
        // middle moves with the letters: a word without tails sits higher in its line than one
        // with them.
        const engine::Rect text = ink(captions[0]).box();
        EXPECT_NEAR(text.getMidX(), box.getMidX(), 1.5) << captions[0]->getString();
        EXPECT_NEAR(text.getMidY(), box.getMidY(), 2.5) << captions[0]->getString();
    }
    EXPECT_EQ(unreadable(picker), std::vector<std::string>{});
}

// The loading screen of a first start, its terms accepted and its language
// chosen, with Facebook on: NEW GAME above LOGIN.
TEST_F(ReadableScreensTest, TheLoadingScreensButtonsStandApartWithTheirCaptionsCentredAndReadable)
{
    // The marker, the language and the host's reply are all in place before the layer is created,
    // so it finds them from its first moment.
    Utilities::createFile(constants::writablePath() + NorvellisTerms::ACCEPTED_MARKER);
    engine::UserDefault::getInstance().setStringForKey("languageFileName", "en.mo");
    engine::FileUtils::getInstance().addSearchPath("Translations");
    // The host's canned answer to the session check: no cached session.
    host.setReply("checkForCachedSession", "onFinishCheckCachedSession", R"({"cachedSessionAvailable":"0"})");
    ServerSaveSystem::setConnectivityProbe([] { return false; });
    StartLoadingLayer* layer = StartLoadingLayer::create();
    scene->addChild(layer);
    // The menu is on once the city has loaded, 1.5 s after the session check.
    step(1.6);
    keepShot("loading-screen.png");

    engine::Menu* menu = layer->getBottomMenu();
    ASSERT_NE(menu, nullptr);
    // The menu mixes both kinds of item: label items are the captions and sprite items the buttons
    // under them. Each list keeps child order, so captions[i] belongs to buttons[i] only as long
    // as the menu adds both in the same order.
    std::vector<engine::Rect> buttons;
    std::vector<engine::Rect> captions;
    std::vector<std::string> texts;
    for (engine::Node* child : menu->getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItemLabel*>(child)) {
            captions.push_back(ink(item->getLabel()).box());
            texts.push_back(static_cast<engine::LabelTTF*>(item->getLabel())->getString());
        } else if (dynamic_cast<engine::MenuItemSprite*>(child)) {
            buttons.push_back(worldBox(child));
        }
    }
    // Fixes the pairing order and, with the next check, guarantees two entries in each list before
    // they are indexed.
    ASSERT_EQ(texts, (std::vector<std::string>{"NEW GAME", "LOGIN"}));
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_FALSE(overlap(buttons[0], buttons[1])) << describe(buttons[0]) << " " << describe(buttons[1]);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(captions[i].getMidX(), buttons[i].getMidX(), 1.5) << texts[i];
        // The caption sits 3 points above the button's middle.
        EXPECT_NEAR(captions[i].getMidY(), buttons[i].getMidY() + 3, 2.5) << texts[i];
    }
    EXPECT_EQ(unreadable(layer), std::vector<std::string>{});
    // The terms' instance and the connectivity probe outlive this test, so both are cleared before
    // the next one.
    NorvellisTerms::instance()->setDelegate(nullptr);
    ServerSaveSystem::setConnectivityProbe(nullptr);
}

// The city screen drawn off screen, its banners read as a player reads them.
class ReadableCityTest : public shottest::InkReading<shottest::OffscreenCityTest<citytest::CityTest>> {
protected:
    // The lowest point of the top bar's art.
    float topBarFoot()
    {
        // Starts at the screen's top edge and sinks to the lowest visible sprite that is no menu
        // item: feet at 450 and 440 give 440. With no such sprite it stays 480.
        float foot = 480;
        for (engine::Node* part : city->getTopBar()->getChildren()) {
            if (part->isVisible() && dynamic_cast<engine::Sprite*>(part) && !dynamic_cast<engine::MenuItem*>(part)) {
                const engine::Rect box =
                    part->nodeToWorldTransform().apply(engine::Rect(engine::Point(), part->getContentSize()));
                foot = std::min(foot, box.getMinY());
            }
        }
        return foot;
    }
};

// The notices of a new building and of a new job, as they come to rest:
// each label reads against the box behind it and clears the top bar.
TEST_F(ReadableCityTest, TheArrivalAndNewJobBannersReadAndClearTheTopBar)
{
    struct Case {
        const char* shot;
        int type;
        const char* text;
    };
    for (const Case& c : {Case{"arrival-banner.png", DropdownUI::kArrivalType, "POD COTTAGE"},
                          Case{"new-job-banner.png", DropdownUI::kJobFoundType, "NEW JOB! MAYOR + MECHANIC"}}) {
        SCOPED_TRACE(c.text);
        DropdownUI* banner = DropdownUI::createDropdownWithText(c.text, c.type, 3, false, nullptr);
        ASSERT_NE(banner, nullptr);
        // The city's own banner depth and notice tag put the banner where it belongs among the
        // city's layers.
        city->addChild(banner, MainGameLayer::kBannerZ, MainGameLayer::kNoticeTag);
        step(0.6);
        keepShot(c.shot);
        const float foot = topBarFoot();
        // Shows that topBarFoot() found some art: its starting value of 480 would make the checks
        // below too easy to pass.
        EXPECT_LT(foot, 470);
        std::vector<engine::LabelTTF*> labels;
        shottest::shownLabels(banner, labels);
        // An arrival has at least two labels and a job notice at least one. Without this a banner
        // with no labels would pass the loop.
        ASSERT_GE(labels.size(), c.type == DropdownUI::kArrivalType ? 2u : 1u);
        for (engine::LabelTTF* label : labels) {
            const shottest::Ink seen = ink(label);
            EXPECT_GT(seen.pixels, 20) << label->getString();
            EXPECT_GE(seen.contrast, 4.5) << label->getString();
            // With y growing upwards, the ink's top must be at or below the bar's foot.
            EXPECT_LE(seen.top, foot) << label->getString() << " reaches under the top bar";
        }
        const engine::Rect box = banner->getBackground()->nodeToWorldTransform().apply(
            engine::Rect(engine::Point(), banner->getBackground()->getContentSize()));
        EXPECT_LE(box.getMaxY(), foot + 0.5f) << "the banner's box reaches under the top bar";
        // The first banner has to go before the second case, or its labels and box would be drawn
        // along with the new ones.
        banner->removeFromParentAndCleanup(true);
    }
}

// What the HUD writes on its navy bars: the amounts of a change beside the
// coins and the Zenium, and the land watch when the land is all used. An
// amount stays on the bar, beside its figure, all its life, and reads there
// until it starts to fade.
TEST_F(ReadableCityTest, TheHudsAmountsAndFullLandReadOnItsBars)
{
    auto* change = engine::Dictionary::create();
    change->setObject(engine::Integer::create(-5000), "amount");
    city->runMoneyChangedAnimation(change);
    city->addAmountLabel(+12, city->zeniumAmountPoint(), 0.0f);
    ExpandTerrainPlist* land = SharedData::getInstance()->getExpandTerrainPlist();
    // Passing the same number twice asks for the colour of land that is all used, without having
    // to buy any.
    city->getLandMaxLabel()->setColor(ExpandTerrainPlist::getColorForTerrainMaxLabel(
        land->getMaxNumberOfTerrainAllowed(), land->getMaxNumberOfTerrainAllowed()));

    // Full width, from the bar's foot to the top of the screen: a foot at 440 gives a box 40 high.
    const engine::Rect bar(0, topBarFoot(), 320, 480 - topBarFoot());
    const engine::Rect money = ink(city->getMoneyLabel()).box();
    // The step comes last in each round, so t is the time already passed: six rounds from 0 to
    // 1.25. A quarter is exact in binary, which lets t be compared with == below.
    for (double t = 0; t < 1.5; t += 0.25) {
        SCOPED_TRACE(t);
        if (t == 0.5) {
            keepShot("hud-amounts.png");
        }
        std::vector<engine::LabelTTF*> labels;
        shottest::shownLabels(city, labels);
        int amounts = 0;
        for (engine::LabelTTF* label : labels) {
            const std::string& text = label->getString();
            if (text != "-5000" && text != "+12") {
                continue;
            }
            // Counted so that a missing label can't slip through: both amounts must be found in
            // every round, even while they fade.
            ++amounts;
            const shottest::Ink seen = ink(label);
            EXPECT_TRUE(bar.containsPoint({seen.box().getMinX(), seen.box().getMinY()}) &&
                        bar.containsPoint({seen.box().getMaxX(), seen.box().getMaxY()}))
                << text << " at " << describe(seen.box()) << " leaves the bar " << describe(bar);
            // Fading lowers the contrast, so it is judged during the hold time alone, while the
            // position is checked to the end.
            if (t < MainGameLayer::kAmountHoldTime) {
                EXPECT_GE(seen.contrast, 4.5) << text;
            }
            if (text == "-5000") {
                // Beside the coins' figure, not over it.
                EXPECT_LT(seen.box().getMaxX(), money.getMinX()) << describe(seen.box()) << " " << describe(money);
            }
        }
        EXPECT_EQ(amounts, 2);
        if (t == 0) {
            EXPECT_GE(ink(city->getLandMaxLabel()).contrast, 4.5);
        }
        step(0.25);
    }
    // The loop ended at 1.5 s; this quarter second goes past the end of the amount's life.
    step(0.25);
    std::vector<engine::LabelTTF*> left;
    shottest::shownLabels(city, left);
    for (engine::LabelTTF* label : left) {
        EXPECT_NE(label->getString(), "-5000") << "the amount goes after 1.5 s";
    }
}

} // namespace
