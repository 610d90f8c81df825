#pragma once

#include "ui/ActionSheet.h"
#include "ui/ActionSheetDelegate.h"

#include <string>

namespace engine {
class Ref;
} // namespace engine

// The language picker: an action sheet of the eleven catalogues and CANCEL.
// A choice is written to the user default "languageFileName" (the empty
// text for CANCEL) before the callback gets a Bool: true for a language,
// false for CANCEL. The owner removes the picker.
class LanguageSelectHandler : public ActionSheet, public ActionSheetDelegate {
public:
    using Selector = void (engine::Ref::*)(engine::Ref* object);
    static constexpr int CANCEL_INDEX = 11;

    template <typename T>
    static LanguageSelectHandler* create(engine::Ref* target, void (T::*selector)(engine::Ref*))
    {
        return createWithSelector(target, static_cast<Selector>(selector));
    }
    static LanguageSelectHandler* createWithSelector(engine::Ref* target, Selector selector);

    // The catalogue written for a button index ("" for CANCEL, "en.mo"
    // past the table).
    static std::string catalogueForIndex(int index);
    static const std::vector<std::string>& buttonTitles();

    using ActionSheet::init;
    virtual bool init(engine::Ref* target, Selector selector);
    void clickedButton(ActionSheet* sheet, int index) override;

private:
    LanguageSelectHandler() = default;

    engine::Ref* target_ = nullptr; // not owned
    Selector selector_ = nullptr;
};
