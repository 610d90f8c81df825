/*
 * Builds a modal prompt from JSON parameters and reports its outcome to the host through
 * answerDialog. show() creates the dialog, initWithParams() lays out the texts, the optional field
 * and the buttons, and present() puts it on the scene; failure at either stage reports a negative
 * answer, so the requester still hears back. While it is open, typing and deleting change input_
 * and showInput() redraws it. The buttons and the keys end in answer(), which lets only the first
 * call through.
 */
#include "DesktopDialog.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Json.h"
#include "engine/base/String.h"
#include "engine/render/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "platform/desktop/DesktopHost.h"

#include <cctype>
#include <cstdlib>

namespace app {

namespace {

constexpr float kWidth = 290;
constexpr float kPlainHeight = 190;
constexpr float kFieldHeight = 240;

// A null dictionary, a missing key and a value that is not a String all read as empty text.
std::string textOf(engine::Dictionary* params, const char* key)
{
    auto* value = params ? engine::dynamicCast<engine::String>(params->objectForKey(key)) : nullptr;
    return value ? value->getStdString() : "";
}

} // namespace

DesktopDialog* DesktopDialog::show(platform::DesktopHost& host, const std::string& paramsJson)
{
    auto* dialog = new DesktopDialog();
    if (!dialog->initWithParams(host, paramsJson)) {
        delete dialog;
        host.answerDialog(false, "");
        return nullptr;
    }
    // From here the autorelease pool owns the creation reference, so the failure path below must
    // not delete the dialog as the one above does.
    dialog->autorelease();
    if (!dialog->present()) {
        host.answerDialog(false, "");
        return nullptr;
    }
    return dialog;
}

bool DesktopDialog::initWithParams(platform::DesktopHost& host, const std::string& paramsJson)
{
    engine::Json::ReadOptions options;
    // textOf() accepts only String values, so a bare number such as 2 for "dialog_keyboard" has to
    // be read as text.
    options.scalarsAsText = true;
    engine::Dictionary* params = engine::Json::toDictionary(paramsJson, options);
    host_ = &host;
    const std::string keyboard = textOf(params, "dialog_keyboard");
    keyboard_ = keyboard.empty() ? 0 : std::atoi(keyboard.c_str());
    // atoi gives 0 for "abc" as well as for "0", and both become 1; only a missing or empty value
    // means no field.
    if (!keyboard.empty() && keyboard_ == 0) {
        keyboard_ = 1; // a field of an unknown kind takes any text
    }
    const float height = keyboard_ ? kFieldHeight : kPlainHeight;
    if (!initWithPanel({kWidth, height})) {
        return false;
    }
    addText(textOf(params, "dialog_title"), 18, height - 28, {255, 230, 120});
    addText(textOf(params, "dialog_message"), 14, height - 78, {255, 255, 255});
    if (keyboard_) {
        auto* field = engine::LayerColor::create({250, 250, 250, 255}, kWidth - 40, 30);
        field->setPosition({20, 70});
        getPanel()->addChild(field);
        inputLabel_ = engine::LabelTTF::create("", FONT, 14, {kWidth - 50, 0}, engine::TextHAlignment::Left);
        inputLabel_->setColor({0, 0, 0});
        inputLabel_->setPosition({(kWidth - 40) / 2, 15});
        field->addChild(inputLabel_);
        showInput();
    }
    // The centres come to 77.5 and 212.5; with faces 112 wide that leaves 23 between the buttons.
    addButton(textOf(params, "dialog_positive_button"), {kWidth / 4 + 5, 32}, [this](engine::Ref*) { answer(true); });
    addButton(textOf(params, "dialog_negative_button"), {kWidth * 3 / 4 - 5, 32}, [this](engine::Ref*) { answer(false); });
    return true;
}

void DesktopDialog::showInput()
{
    if (inputLabel_) {
        inputLabel_->setString(input_ + "_");
    }
}

void DesktopDialog::textEntered(const std::string& text)
{
    if (!keyboard_) {
        return;
    }
    // One non-digit refuses the whole entry: "12a" adds nothing. The bytes are unsigned because
    // isdigit is undefined for negative values.
    for (unsigned char c : text) {
        if (keyboard_ == NUMBER_KEYBOARD && !std::isdigit(c)) {
            return;
        }
    }
    // Text that does not fit is refused whole, not cut, so a multi-byte character is not split:
    // with 60 bytes held, 4 more fit and 5 do not.
    if (input_.size() + text.size() <= MAX_INPUT_BYTES) {
        input_ += text;
        showInput();
    }
}

void DesktopDialog::keyDeleteClicked()
{
    if (input_.empty()) {
        return;
    }
    // One whole UTF-8 character: drop continuation bytes, then its lead.
    std::size_t end = input_.size() - 1;
    // For "a" followed by the bytes C3 A9, end moves from 2 to 1 and the erase leaves "a".
    while (end > 0 && (static_cast<unsigned char>(input_[end]) & 0xC0) == 0x80) {
        --end;
    }
    input_.erase(end);
    showInput();
}

void DesktopDialog::answer(bool positive)
{
    if (answered_) {
        return;
    }
    // Set before the host is called, so a further answer arriving during that call is ignored.
    // Typed text is passed on with a negative answer too.
    answered_ = true;
    host_->answerDialog(positive, keyboard_ ? input_ : "");
    dismiss();
}

} // namespace app
