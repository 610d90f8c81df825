#include "ui/BackButtonHandler.h"
#include "ui/BackButtonHandlerLayer.h"
#include "ui/BackButtonHandlerNode.h"

#include "shell/ShellTestSupport.h"

#include <string>
#include <vector>

namespace {

using Quillmarsh::BackButtonHandler;

// Who got the back key, in order.
std::vector<std::string> keyLog;

// A popup or the city screen: a back-key layer with a name.
class Screen : public Quillmarsh::BackButtonHandlerLayer {
public:
    static Screen* create(const std::string& name)
    {
        auto* screen = new Screen();
        screen->init();
        screen->name = name;
        screen->autorelease();
        return screen;
    }
    void onBackTap() override
    {
        keyLog.push_back(name);
        if (closesOnBack) {
            removeFromParentAndCleanup(true);
        }
    }
    void onChildEnter() override { topAtEnter = BackButtonHandler::instance()->top() == this; }
    void onChildExit() override { stillOnStackAtExit = BackButtonHandler::instance()->top() == this; }

    std::string name;
    bool closesOnBack = false;
    bool topAtEnter = false;
    bool stillOnStackAtExit = false;
};

// A banner or tutorial box: a back-key node.
class Banner : public Quillmarsh::BackButtonHandlerNode {
public:
    static Banner* create(const std::string& name)
    {
        auto* banner = new Banner();
        banner->init();
        banner->name = name;
        banner->autorelease();
        return banner;
    }
    void onBackTap() override { keyLog.push_back(name); }
    std::string name;
};

// The running scene holds a city screen that, as the real one does, adds the
// handler as its child and registers itself at once with register-on-enter
// off: the bottom receiver.
class BackButtonTest : public shelltest::ShellTest {
protected:
    Screen* city = nullptr;

    void SetUp() override
    {
        BackButtonHandler::resetForTesting();
        ShellTest::SetUp();
        keyLog.clear();
        city = Screen::create("city");
        city->addChild(BackButtonHandler::instance());
        city->setRegisterDelegateOnEnter(false);
        city->registerDelegate();
        scene->addChild(city);
        step();
    }
    void TearDown() override
    {
        // The city stays registered for good, holding the handler that
        // holds it: break the ring before the scene goes.
        BackButtonHandler::resetForTesting();
        ShellTest::TearDown();
    }

    // Presses the back key and says who got it.
    std::string back()
    {
        keyLog.clear();
        backKey();
        step();
        return keyLog.empty() ? "" : keyLog.back();
    }
    std::size_t stackSize() { return BackButtonHandler::instance()->count(); }
};

TEST_F(BackButtonTest, APopupOverTheCityTakesTheKeyUntilItCloses)
{
    EXPECT_EQ(back(), "city");
    Screen* popup = Screen::create("popup");
    city->addChild(popup);
    EXPECT_TRUE(popup->topAtEnter); // registered before its own enter hook
    EXPECT_EQ(back(), "popup");
    EXPECT_EQ(keyLog.size(), 1u);
    popup->removeFromParentAndCleanup(true);
    EXPECT_EQ(back(), "city");
    EXPECT_EQ(stackSize(), 1u);
}

TEST_F(BackButtonTest, AReceiverClosingOnTheKeyHandsItBack)
{
    Screen* popup = Screen::create("popup");
    popup->closesOnBack = true;
    popup->retain(); // looked at after it has gone
    scene->addChild(popup, -5); // z order and place in the tree do not matter
    popup->setVisible(false);
    EXPECT_EQ(back(), "popup");
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_FALSE(popup->stillOnStackAtExit); // taken off before its exit hook
    EXPECT_EQ(back(), "city");
    popup->release();
}

TEST_F(BackButtonTest, TheNewerOfTwoBannersGetsTheKeyFirst)
{
    Banner* first = Banner::create("first");
    Banner* second = Banner::create("second");
    city->addChild(first);
    city->addChild(second, -1);
    EXPECT_EQ(back(), "second");
    second->removeFromParentAndCleanup(true);
    EXPECT_EQ(back(), "first");
    first->removeFromParentAndCleanup(true);
    EXPECT_EQ(back(), "city");
}

TEST_F(BackButtonTest, AReceiverLeavingFromTheMiddleLeavesTheNewerOneOnTop)
{
    Screen* popup = Screen::create("popup");
    Banner* banner = Banner::create("banner");
    city->addChild(popup);
    city->addChild(banner);
    popup->removeFromParentAndCleanup(true);
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_EQ(back(), "banner");
    banner->removeFromParentAndCleanup(true);
    EXPECT_EQ(back(), "city");
}

TEST_F(BackButtonTest, ARegistrationByHandOutlivesLeavingTheScene)
{
    Banner* banner = Banner::create("banner");
    banner->registerDelegate();
    city->addChild(banner); // and once more on entering
    EXPECT_EQ(stackSize(), 3u);
    banner->removeFromParentAndCleanup(true);
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_EQ(back(), "banner");
    banner->unregisterDelegate();
    EXPECT_EQ(back(), "city");
}

TEST_F(BackButtonTest, WithRegisterOnEnterOffTheStageHooksLeaveTheStackAlone)
{
    Screen* popup = Screen::create("popup");
    popup->setRegisterDelegateOnEnter(false);
    EXPECT_FALSE(popup->getRegisterDelegateOnEnter());
    city->addChild(popup);
    EXPECT_EQ(back(), "city");
    popup->registerDelegate();
    EXPECT_EQ(back(), "popup");
    popup->removeFromParentAndCleanup(true);
    // Still registered and kept alive by the stack.
    EXPECT_EQ(back(), "popup");
    popup->unregisterDelegate();
    EXPECT_EQ(back(), "city");
}

TEST_F(BackButtonTest, TheStackKeepsARemovedReceiverAliveWhileRegistered)
{
    Banner* banner = Banner::create("banner");
    banner->setRegisterDelegateOnEnter(false);
    banner->registerDelegate();
    step(); // the creation's autorelease is gone: only the stack holds it
    EXPECT_EQ(banner->getReferenceCount(), 1u);
    EXPECT_EQ(back(), "banner");
    banner->unregisterDelegate();
    step();
    EXPECT_EQ(back(), "city");
}

TEST_F(BackButtonTest, AnEmptyStackOrAHandlerOffStageIgnoresTheKey)
{
    city->unregisterDelegate();
    EXPECT_EQ(stackSize(), 0u);
    EXPECT_EQ(back(), "");

    city->registerDelegate();
    BackButtonHandler::instance()->removeFromParentAndCleanup(true);
    EXPECT_FALSE(backKey());
    EXPECT_TRUE(keyLog.empty());
    city->addChild(BackButtonHandler::instance());
    EXPECT_EQ(back(), "city");
}

TEST_F(BackButtonTest, FlagsStartOnAndTheHandlerIsOneForTheProcess)
{
    Screen* screen = Screen::create("screen");
    Banner* banner = Banner::create("banner");
    EXPECT_TRUE(screen->getRegisterDelegateOnEnter());
    EXPECT_TRUE(screen->isUIEnabled());
    EXPECT_TRUE(banner->getRegisterDelegateOnEnter());
    EXPECT_TRUE(banner->isUIEnabled());
    EXPECT_EQ(BackButtonHandler::instance(), BackButtonHandler::instance());
    EXPECT_TRUE(BackButtonHandler::instance()->isKeypadEnabled());
}

} // namespace
