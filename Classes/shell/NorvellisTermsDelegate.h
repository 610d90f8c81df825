#pragma once

// Told when the player has accepted the publisher's terms.
class NorvellisTermsDelegate {
public:
    virtual ~NorvellisTermsDelegate() = default;
    virtual void onTermsAccept(bool criteriaMet) = 0;
};
