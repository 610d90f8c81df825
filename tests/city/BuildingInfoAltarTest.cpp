// The altar's page as the player uses it: the empty altar's boxes, texts
// and notice; the clone at the altar with its next level and price;
// MUTATE's question, its Yes raising the level for Muzenium and the page
// following; each refusal (no subject, not enough Muzenium, the maximum, the
// clone gone before the Yes) leaving the clone and the balance as they
// were; and the subject box asking the switch for the altar clone page.

#include "BuildingActionsTestSupport.h"

#include "city/AltarRules.h"
#include "city/BuildingInfo.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Retained.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/LabelTTF.h"
#include "progression/AchievementSystem.h"
#include "ui/DropdownUI.h"

#include <string>
#include <vector>

namespace {

// Each test puts the balance and, where it needs one, the clone in place, opens the page through
// openAltar() and then works on the live page node. The helpers read labels, pictures and buttons
// back from that node, so a check sees what the page has drawn and not only what the game holds.
// Taps travel through screen positions to the page's menu. Their outcome is then looked for in
// three places: the clone and balance held by the game, the last alert, and the banners, where the
// question and each refusal are told apart by tag.
class BuildingInfoAltarTest : public actiontest::BuildingActionsTest {
protected:
    // The lookup comes first, so a test that opens the page several times reuses the altar it
    // built at (20, 20). The cell's location is handed to the game before the popup opens. The
    // result can be null, so callers assert on it before using it.
    BuildingInfo* openAltar()
    {
        Terrain* cell = game()->ReturnTerrainWithLocation({20, 20});
        if (!cell || cell->getType() != AltarRules::ALTAR_TYPE) {
            cell = builtAt(20, 20, AltarRules::ALTAR_TYPE);
        }
        game()->setLocation(cell->getLocation());
        open(PopupId::BuildingInfo);
        return shown<BuildingInfo>();
    }
    // Spending the whole balance first makes the result exactly the given amount, whatever was
    // held: with 2 held, muzenium(0) spends 2 and gains 0.
    static void muzenium(int amount)
    {
        game()->spendMuzenium(game()->getMuzenium());
        game()->gainMuzenium(amount);
    }
    // Profession and sex are fixed so that only the level differs between tests. The caller gets a
    // borrowed pointer: a test that takes the clone off the altar and still reads it must retain
    // it itself.
    static Human* atAltar(int level)
    {
        Human* clone = Human::create();
        clone->setProfession(3);
        clone->setMale(true);
        clone->setLevel(level);
        game()->setHumanInAltar(clone);
        return clone;
    }
    static std::string tagged(const BuildingInfo* info, int tag)
    {
        auto* label = dynamic_cast<engine::LabelTTF*>(info->getFirstPageNode()->getChildByTag(tag));
        return label ? label->getString() : std::string("<none>");
    }
    // The level and price labels under the boxes, in the page's order.
    static std::vector<std::string> cloneLabels(const BuildingInfo* info)
    {
        std::vector<std::string> texts;
        for (engine::Node* child : info->getFirstPageNode()->getChildren()) {
            // Labels and pictures share ALTAR_CLONE_TAG, so the cast picks out the texts. Only
            // direct children of the page are visited; the pictures inside the subject box are
            // counted by picturesIn().
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child); label && child->getTag() == BuildingInfo::ALTAR_CLONE_TAG) {
                texts.push_back(label->getString());
            }
        }
        return texts;
    }
    // Counts direct children only. After a mutation redraws the clone, pieces left over from the
    // old picture would push the count above 4.
    static int picturesIn(const engine::Node* box)
    {
        int n = 0;
        for (engine::Node* child : box->getChildren()) {
            n += child->getTag() == BuildingInfo::ALTAR_CLONE_TAG ? 1 : 0;
        }
        return n;
    }
    // The index is the child's place in the menu, so a button added ahead of the others would
    // shift the ones the tests use. A missing menu, an index past the end or a child that is no
    // menu item gives null.
    engine::MenuItem* item(const BuildingInfo* info, int index) const
    {
        auto* menu = dynamic_cast<engine::Menu*>(info->getFirstPageNode()->getChildByTag(BuildingInfo::ACTION_MENU_TAG));
        return menu && index < static_cast<int>(menu->getChildren().size())
                   ? dynamic_cast<engine::MenuItem*>(menu->getChildren().at(index))
                   : nullptr;
    }
    // Taps a button of the page's menu where it is drawn: 0 the subject
    // box, 1 the result box, 2 MUTATE.
    void tapItem(const BuildingInfo* info, int index)
    {
        engine::MenuItem* button = item(info, index);
        // ASSERT_NE needs a function returning void, and on failure it leaves only this helper;
        // the calling test goes on to its next line.
        ASSERT_NE(button, nullptr);
        const engine::Size size = button->getContentSize();
        // The middle is worked out in the button's own space and then converted: a button of 60 by
        // 40 is tapped at its (30, 20), wherever the page has placed it.
        const engine::Point at = button->convertToWorldSpace({size.width / 2, size.height / 2});
        tap(at.x, at.y);
        step(0.1);
    }
    void tapMutate(const BuildingInfo* info) { tapItem(info, 2); }
};

TEST_F(BuildingInfoAltarTest, TheEmptyAltarShowsItsBoxesAndTextsWithoutLevelOrPrice)
{
    muzenium(7);
    BuildingInfo* info = openAltar();
    ASSERT_NE(info, nullptr);
    const engine::Point c = info->getCenter();
    engine::Node* page = info->getFirstPageNode();
    EXPECT_EQ(tagged(info, BuildingInfo::ALTAR_BALANCE_TAG), "MUZENIUM BALANCE: 7Mu");
    // Positions are compared relative to the popup's centre, so these checks don't depend on where
    // the popup stands on the screen.
    EXPECT_EQ(page->getChildByTag(BuildingInfo::ALTAR_BALANCE_TAG)->getPosition(), c + engine::Point(10, -2));
    EXPECT_NE(findText(page, "\nSEND A PERSON TO THE ALTAR.\nMUTATE AND INCREASE THEIR PRODUCTITY. FOREVER."), nullptr);
    ASSERT_NE(info->altarSubjectBox(), nullptr);
    EXPECT_EQ(info->altarSubjectBox()->getPosition(), c + engine::Point(-75, -40));
    EXPECT_EQ(item(info, 1)->getPosition(), c + engine::Point(75, -40));
    EXPECT_EQ(item(info, 2)->getPosition(), c + engine::Point(0, -45));
    EXPECT_TRUE(cloneLabels(info).empty());
    EXPECT_EQ(picturesIn(info->altarSubjectBox()), 0);

    // The subject box tells the player to send someone; MUTATE asks for one.
    tapItem(info, 0);
    // The notice is looked up by its own tag, while banner() without a tag finds the question.
    // That is why the null check further down can hold although a notice has just been shown.
    DropdownUI* notice = banner(MainGameLayer::kNoticeTag);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getLabel()->getString(), "SEND SOMEONE TO THIS SLOT");
    tapMutate(info);
    EXPECT_EQ(lastAlert(), "MUTATION REQUIRES A SUBJECT");
    EXPECT_EQ(banner(), nullptr) << "no question without a subject";
    EXPECT_EQ(game()->getMuzenium(), 7);
}

TEST_F(BuildingInfoAltarTest, EachLevelShowsItsNextLevelAndPrice)
{
    struct Case {
        int level;
        std::vector<std::string> labels;
    };
    // Below the maximum, level n offers level n + 1 for n Muzenium: 2 gives "Level 3" and "Cost:
    // 2Mu". Level 3 shows MAX with an empty price, and level 5, beyond the range, leaves both
    // texts empty. The two labels exist in each case, so the lists always hold two entries.
    const Case cases[] = {
        {1, {"Level 2", "Cost: 1Mu"}},
        {2, {"Level 3", "Cost: 2Mu"}},
        {3, {"MAX", ""}},
        {5, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        atAltar(c.level);
        BuildingInfo* info = openAltar();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(cloneLabels(info), c.labels);
        EXPECT_EQ(picturesIn(info->altarSubjectBox()), 4) << "body, front and the two sides";
        // The page has to be gone before the next pass, or shown() could hand back the page drawn
        // for the previous level.
        info->closeSelf();
        step(0.2);
    }
}

TEST_F(BuildingInfoAltarTest, MutateAsksFirstAndYesSpendsTheMuzeniumAndRaisesTheLevel)
{
    // Two Muzenium pay for the first step, which costs 1, and leave 1, which is too little for the
    // step from level 2 at a cost of 2. One starting balance thus covers both the success and the
    // refusal.
    muzenium(2);
    Human* clone = atAltar(1);
    BuildingInfo* info = openAltar();
    ASSERT_NE(info, nullptr);
    tapMutate(info);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getLabel()->getString(), "SPEND 1Mu TO MUTATE?");
    EXPECT_EQ(game()->getMuzenium(), 2) << "nothing is spent before Yes";
    banner()->clickedYesButton();
    step(0.1);
    EXPECT_EQ(clone->getLevel(), 2);
    EXPECT_EQ(game()->getMuzenium(), 1);
    EXPECT_EQ(lastAlert(), "MUTATION SUCCESSFUL!");
    EXPECT_EQ(tagged(info, BuildingInfo::ALTAR_BALANCE_TAG), "MUZENIUM BALANCE: 1Mu");
    EXPECT_EQ(cloneLabels(info), (std::vector<std::string>{"Level 3", "Cost: 2Mu"}));
    EXPECT_EQ(picturesIn(info->altarSubjectBox()), 4) << "the picture is drawn again, not twice";
    EXPECT_EQ(game()->getAchievementSys()->getAltarUseCount(), 1);

    // Level 3 costs two: refused with the not-enough banner, nothing asked.
    step(5.0);
    tapMutate(info);
    EXPECT_NE(banner(CityScreen::kNotEnoughMuzenium), nullptr);
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(clone->getLevel(), 2);
    EXPECT_EQ(game()->getMuzenium(), 1);
}

TEST_F(BuildingInfoAltarTest, AtTheMaximumMutateIsRefusedWithNothingSpent)
{
    // The balance is well above any price in the table, so the refusal can only come from the
    // level.
    muzenium(5);
    Human* clone = atAltar(3);
    BuildingInfo* info = openAltar();
    ASSERT_NE(info, nullptr);
    tapMutate(info);
    EXPECT_EQ(lastAlert(), "THIS CLONE IS AT MAX LEVEL!");
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(clone->getLevel(), 3);
    EXPECT_EQ(game()->getMuzenium(), 5);
}

TEST_F(BuildingInfoAltarTest, AYesAfterTheCloneLeftOrTheBalanceFellChangesNothing)
{
    muzenium(2);
    Human* clone = atAltar(1);
    const engine::Retained<Human> kept(clone); // it lives on, off the altar
    BuildingInfo* info = openAltar();
    ASSERT_NE(info, nullptr);
    tapMutate(info);
    ASSERT_NE(banner(), nullptr);
    // The altar is emptied while the question is still up. The checks made when MUTATE was tapped
    // no longer hold, so Yes has to look at the altar again.
    game()->setHumanInAltar(nullptr);
    banner()->clickedYesButton();
    step(0.1);
    EXPECT_EQ(lastAlert(), "MUTATION REQUIRES A SUBJECT");
    EXPECT_EQ(clone->getLevel(), 1);
    EXPECT_EQ(game()->getMuzenium(), 2);

    game()->setHumanInAltar(clone);
    step(5.0);
    tapMutate(info);
    ASSERT_NE(banner(), nullptr) << "the menus are on again after the refused Yes";
    // The same is done with the balance: 2 was enough when the question was asked, and 0 is left
    // when Yes arrives. Yes must compare the price again before it raises the level.
    muzenium(0);
    banner()->clickedYesButton();
    step(0.1);
    EXPECT_NE(banner(CityScreen::kNotEnoughMuzenium), nullptr);
    EXPECT_EQ(clone->getLevel(), 1);
    // Neither refused Yes counts as a use of the altar, so the count is still 0 after both.
    EXPECT_EQ(game()->getAchievementSys()->getAltarUseCount(), 0);
}

TEST_F(BuildingInfoAltarTest, TheSubjectBoxAsksTheSwitchForTheAltarClonePageWithTheClone)
{
    std::vector<engine::Ref*> asked;
    // The maker replaces the real page with a recorder. It notes the object passed with the
    // opening and returns null, so no page is built. It holds a reference to the local list and is
    // therefore only usable while this test runs.
    PopupSwitchTable::setMaker(PopupId::AltarPopup,
                               [&asked](const PopupSwitchTable::Row&, const PopupOpening& opening) -> engine::Node* {
                                   asked.push_back(opening.object);
                                   return nullptr;
                               });
    Human* clone = atAltar(2);
    BuildingInfo* info = openAltar();
    ASSERT_NE(info, nullptr);
    tapItem(info, 0);
    // Exactly one entry shows that a single tap asks once; the next check compares pointers, so it
    // must be the very clone at the altar and not an equal one.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), clone);
}

} // namespace
