#include "shell/PopupTestSupport.h"

#include "engine/actions/CallFunc.h"
#include "ui/DropdownUI.h"
#include "ui/DropdownUIDelegate.h"
#include "ui/PopupUIBase.h"

#include <vector>

// A question a popup opens stands on the screen beside it (as the city's
// banners do), and belongs to it: when the popup goes, by its own close or
// with its whole screen, the question goes too and nothing it is asked
// afterwards reaches the popup. Questions answered while the popup is up
// answer as ever.

namespace {

// A popup that asks, answering by its delegate or by actions it installs.
class AskingPopup : public PopupUIBase, public DropdownUIDelegate {
public:
    static AskingPopup* create() { return createInitialised<AskingPopup>(1, false, nullptr); }
    void dropdownYes() override { ++yes; }
    void dropdownNo() override { ++no; }
    int yes = 0;
    int no = 0;
};

enum class Answers { ByDelegate, ByActions };
enum class Goes { Closed, WithTheScreen };

struct Case {
    const char* name;
    Answers answers;
    Goes goes;
};

class PopupBannersTest : public popuptest::PopupTest {
protected:
    void TearDown() override
    {
        for (engine::Ref* ref : held) {
            ref->release();
        }
        PopupTest::TearDown();
    }

    AskingPopup* openPopup()
    {
        AskingPopup* popup = AskingPopup::create();
        hold(popup);
        scene->addChild(popup, 6);
        step();
        return popup;
    }

    // The question on the screen, over the popup, as the city shows it.
    DropdownUI* ask(AskingPopup* popup, Answers answers)
    {
        DropdownUI* banner = DropdownUI::createDropdownWithText(
            "SPEND 5u?", DropdownUI::kQuestionType, 1, false, answers == Answers::ByDelegate ? popup : nullptr);
        if (answers == Answers::ByActions) {
            popup->adoptBanner(banner);
            banner->updateYesSelector(
                engine::CallFuncO::create([popup](engine::Node*, engine::Ref*) { popup->dropdownYes(); }, nullptr));
            banner->updateNoSelector(
                engine::CallFuncO::create([popup](engine::Node*, engine::Ref*) { popup->dropdownNo(); }, nullptr));
        }
        hold(banner);
        scene->addChild(banner, 10, 401);
        step(1.0); // slid down
        return banner;
    }

    void hold(engine::Ref* ref)
    {
        ref->retain();
        held.push_back(ref);
    }

    std::vector<engine::Ref*> held;
};

TEST_F(PopupBannersTest, AQuestionGoesWithThePopupThatAskedItAndAnswersNothingAfter)
{
    for (const Case& c : {Case{"delegate, closed", Answers::ByDelegate, Goes::Closed},
                          Case{"delegate, with the screen", Answers::ByDelegate, Goes::WithTheScreen},
                          Case{"actions, closed", Answers::ByActions, Goes::Closed},
                          Case{"actions, with the screen", Answers::ByActions, Goes::WithTheScreen}}) {
        SCOPED_TRACE(c.name);
        AskingPopup* popup = openPopup();
        DropdownUI* banner = ask(popup, c.answers);
        ASSERT_EQ(banner->getOpener(), popup);
        engine::Node* no = banner->getButtonMenu()->getChildByTag(DropdownUI::kNoTag);
        engine::Node* yes = banner->getButtonMenu()->getChildByTag(DropdownUI::kYesTag);
        const engine::Point noAt = onScreen(no);
        const engine::Point yesAt = onScreen(yes);

        if (c.goes == Goes::Closed) {
            popup->closeSelf();
        } else {
            scene = engine::Scene::create();
            scene->addChild(Quillmarsh::BackButtonHandler::instance());
            director().replaceScene(scene);
        }
        step();
        EXPECT_EQ(banner->getParent(), nullptr);
        EXPECT_EQ(banner->getOpener(), nullptr);
        EXPECT_EQ(popup->bannerCount(), 0u);
        EXPECT_FALSE(director().getTouchDispatcher().isRegistered(banner->getButtonMenu()));

        tap(noAt.x, noAt.y);
        tap(yesAt.x, yesAt.y);
        backKey();
        step();
        // Even a press that still found it answers nothing.
        banner->clickedYesButton();
        banner->clickedNoButton();
        EXPECT_EQ(popup->yes, 0);
        EXPECT_EQ(popup->no, 0);
    }
}

TEST_F(PopupBannersTest, AQuestionAnsweredWhileThePopupIsUpAnswersItAndIsLetGo)
{
    for (const Answers answers : {Answers::ByDelegate, Answers::ByActions}) {
        AskingPopup* popup = openPopup();
        DropdownUI* first = ask(popup, answers);
        press(first->getButtonMenu()->getChildByTag(DropdownUI::kYesTag));
        step();
        EXPECT_EQ(popup->yes, 1);
        EXPECT_EQ(first->getParent(), nullptr);
        EXPECT_EQ(popup->bannerCount(), 0u);

        DropdownUI* second = ask(popup, answers);
        backKey(); // the back key is NO
        step();
        EXPECT_EQ(popup->no, 1);
        EXPECT_EQ(second->getParent(), nullptr);
        EXPECT_EQ(popup->bannerCount(), 0u);
        popup->closeSelf();
        step();
    }
}

} // namespace
