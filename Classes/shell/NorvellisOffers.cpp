#include "shell/NorvellisOffers.h"

#include "shell/MessageBridge.h"

void NorvellisOffers::activateUI()
{
    MessageBridge::SendMessageWithParams("activateUI", nullptr);
}

void NorvellisOffers::deactivateUI()
{
    MessageBridge::SendMessageWithParams("deactivateUI", nullptr);
}
