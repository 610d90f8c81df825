/*
 * Sends a dialog's texts over MessageBridge and brings the answer back to a delegate. Creating a
 * box registers it with the bridge, and show puts it last in a shared waiting list before sending
 * the request. onPromptDismiss gives the answer to the last waiting box, which may not be the one
 * the bridge called. The destructor takes the box out of both the list and the registrations,
 * since both outlive it.
 */
#include "ui/DialogBox.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "platform/MessageBridge.h"
#include "ui/PromptDelegate.h"

#include <algorithm>
#include <vector>

namespace {

// Shown and not yet answered, oldest first. Not retained: a dialog leaves
// the list when it goes.
std::vector<DialogBox*>& waiting()
{
    static std::vector<DialogBox*> list;
    return list;
}

// A null dictionary, or a value that is not a String, reads as empty text.
std::string textOf(engine::Dictionary* params, const char* key)
{
    auto* value = params ? engine::dynamicCast<engine::String>(params->objectForKey(key)) : nullptr;
    return value ? value->getStdString() : "";
}

} // namespace

DialogBox* DialogBox::create(const std::string& title, const std::string& message, const std::string& positive,
                             const std::string& negative, PromptDelegate* delegate)
{
    return create(title, message, positive, negative, 0, delegate);
}

DialogBox* DialogBox::create(const std::string& title, const std::string& message, const std::string& positive,
                             const std::string& negative, int inputType, PromptDelegate* delegate)
{
    auto* box = new DialogBox();
    box->init();
    box->title_ = title;
    box->message_ = message;
    box->positive_ = positive;
    box->negative_ = negative;
    box->inputType_ = inputType;
    box->delegate_ = delegate;
    MessageBridge::AddSelector(GROUP, "onPromptDismiss", &DialogBox::onPromptDismiss, box);
    box->autorelease();
    return box;
}

DialogBox::~DialogBox()
{
    std::erase(waiting(), this);
    MessageBridge::RemoveSelectorsOfTarget(GROUP, this);
}

void DialogBox::show()
{
    engine::Dictionary* params = engine::Dictionary::create();
    params->setObject(engine::String::create(title_), "dialog_title");
    params->setObject(engine::String::create(message_), "dialog_message");
    params->setObject(engine::String::create(positive_), "dialog_positive_button");
    params->setObject(engine::String::create(negative_), "dialog_negative_button");
    // An input type of 2, for example, sends "2" under dialog_keyboard and leaves plain_dialog
    // out.
    if (inputType_ == 0) {
        params->setObject(engine::String::create("plain_dialog"), "plain_dialog");
    } else {
        params->setObject(engine::String::create(std::to_string(inputType_)), "dialog_keyboard");
    }
    // Showing a box again moves it to the end instead of listing it twice: with A and B waiting,
    // A.show() leaves B, A.
    std::erase(waiting(), this);
    waiting().push_back(this);
    MessageBridge::SendMessageWithParams("showDialogBox", params);
}

void DialogBox::onPromptDismiss(engine::Node*, engine::Ref* data)
{
    // The bridge hands the answer to the oldest registration; it belongs to
    // the dialog on screen.
    DialogBox* answered = waiting().empty() ? this : waiting().back();
    // Done before the delegate runs, so if the delegate shows the same box again, its new entry is
    // kept.
    std::erase(waiting(), answered);
    answered->retain(); // its delegate may remove it
    answered->answer(data);
    answered->release();
}

void DialogBox::answer(engine::Ref* data)
{
    // Without a delegate the answer is dropped, though the box has already left the waiting list.
    if (!delegate_) {
        return;
    }
    auto* params = engine::dynamicCast<engine::Dictionary>(data);
    const std::string tapped = textOf(params, "positiveTapped");
    // A missing or empty value, "0" and "false" count as the negative button; "1" or "true" counts
    // as the positive one. The typed text is passed on in either case.
    const bool positive = !tapped.empty() && tapped != "0" && tapped != "false";
    delegate_->onPromptDismiss(positive, textOf(params, "inputString"));
}
