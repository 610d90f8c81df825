#pragma once

#include "engine/scene/Node.h"

class NorvellisTermsDelegate;

// The publisher's terms and age screen, shown by the Java part. Its answer
// "onTermsAccept" {"ageVerificationCriteriaMet"} reaches the delegate; the
// Java part leaves the markers "termsAccepted" and "userIsUnderage" in the
// writable directory.
class NorvellisTerms : public engine::Node {
public:
    static constexpr const char* GROUP = "NorvellisTerms";
    static constexpr const char* ACCEPTED_MARKER = "termsAccepted";
    static constexpr const char* UNDERAGE_MARKER = "userIsUnderage";

    // Created and retained on first use; registers for the answer.
    static NorvellisTerms* instance();
    void initTerms() {}

    static bool shouldShowTerms();
    static bool isUserUnderage();
    void showTermsUI();

    void setDelegate(NorvellisTermsDelegate* delegate) { delegate_ = delegate; }
    NorvellisTermsDelegate* getDelegate() const { return delegate_; }

    void onTermsAccept(engine::Node* node, engine::Ref* data);

private:
    NorvellisTerms() = default;
    NorvellisTermsDelegate* delegate_ = nullptr;
};
