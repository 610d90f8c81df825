// The language picker shown at the first start.

#include "ShellTestSupport.h"

#include "engine/base/Bool.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItem.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/services/UserDefault.h"
#include "shell/LanguageSelectHandler.h"
#include "state/Constants.h"

#include <string>
#include <vector>

namespace {

using DialogsTest = shelltest::ShellTest;

// Taps the language picker's twelve buttons in turn and checks the catalogue name stored in the
// user defaults after each tap. The recorder stands in for the screen that opens the picker: it is
// passed as callback target and keeps one number per call, in tap order, for the test to inspect
// at the end.
class ChoiceRecorder : public engine::Node {
public:
    void chosen(engine::Ref* object)
    {
        auto* flag = engine::dynamicCast<engine::Bool>(object);
        // 1 stands for true and 0 for false; -1 marks an argument that is not a Bool, so a wrong
        // type cannot pass as CANCEL.
        results.push_back(flag ? (flag->getValue() ? 1 : 0) : -1);
    }
    std::vector<int> results;
};

TEST_F(DialogsTest, LanguagePickerWritesTheCatalogueOfTheTappedButton)
{
    ChoiceRecorder* recorder = new ChoiceRecorder();
    LanguageSelectHandler* picker = LanguageSelectHandler::create(recorder, &ChoiceRecorder::chosen);
    ASSERT_NE(picker, nullptr);
    scene->addChild(picker);
    ASSERT_EQ(picker->getMenu()->getChildrenCount(), 12u);
    EXPECT_EQ(picker->getTitleLabel()->getString(), "LANGUAGE");
    EXPECT_EQ(picker->getBody()->getColor(), engine::Color3B(0, 0, 255));

    const std::vector<std::string> expected = {"en.mo", "fr.mo", "it.mo", "de.mo", "es.mo", "pt_BR.mo",
                                               "ja.mo", "ko.mo", "zh_CN.mo", "zh_TW.mo", "ru.mo", ""};
    for (int index = 0; index < 12; ++index) {
        static_cast<engine::MenuItem*>(picker->getMenu()->getChildren()[static_cast<std::size_t>(index)])->activate();
        EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey(constants::LANGUAGE_FILE_KEY, "unset"),
                  expected[static_cast<std::size_t>(index)])
            << index;
    }
    ASSERT_EQ(recorder->results.size(), 12u);
    EXPECT_EQ(recorder->results.front(), 1);
    EXPECT_EQ(recorder->results.back(), 0) << "CANCEL calls back false";
    // Valid indexes run from 0 to 11; one past either end falls back to English.
    EXPECT_EQ(LanguageSelectHandler::catalogueForIndex(12), "en.mo");
    EXPECT_EQ(LanguageSelectHandler::catalogueForIndex(-1), "en.mo");
    // The picker goes first, as it was given the recorder as its callback target; then the test
    // drops the reference it got from new.
    picker->removeFromParent();
    recorder->release();
}

} // namespace
