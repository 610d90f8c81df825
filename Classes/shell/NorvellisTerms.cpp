#include "shell/NorvellisTerms.h"

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/services/FileUtils.h"
#include "platform/MessageBridge.h"
#include "shell/NorvellisTermsDelegate.h"
#include "state/Constants.h"

NorvellisTerms* NorvellisTerms::instance()
{
    static NorvellisTerms* terms = [] {
        auto* created = new NorvellisTerms();
        created->init();
        MessageBridge::AddSelector(GROUP, "onTermsAccept", &NorvellisTerms::onTermsAccept, created);
        return created;
    }();
    // A host set since (tests swap them) learns of the registration too.
    MessageBridge::attach();
    return terms;
}

bool NorvellisTerms::shouldShowTerms()
{
    return !engine::FileUtils::getInstance().isFileExist(constants::writablePath() + ACCEPTED_MARKER);
}

bool NorvellisTerms::isUserUnderage()
{
    return engine::FileUtils::getInstance().isFileExist(constants::writablePath() + UNDERAGE_MARKER);
}

void NorvellisTerms::showTermsUI()
{
    MessageBridge::SendMessageWithParams("showTermsUI", nullptr);
}

void NorvellisTerms::onTermsAccept(engine::Node*, engine::Ref* data)
{
    auto* params = engine::dynamicCast<engine::Dictionary>(data);
    if (!params) {
        return;
    }
    // "0" and "false" are what a Java part sends for "no"; any other text
    // (and "1" or "true") says the criteria are met.
    auto* value = engine::dynamicCast<engine::String>(params->objectForKey("ageVerificationCriteriaMet"));
    const std::string text = value ? value->getStdString() : "";
    const bool criteriaMet = !text.empty() && text != "0" && text != "false";
    if (delegate_) {
        delegate_->onTermsAccept(criteriaMet);
    }
}
