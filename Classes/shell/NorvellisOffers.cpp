/*
 * Asks the platform side to show or hide the offers screen, through parameterless bridge messages.
 */
#include "shell/NorvellisOffers.h"

#include "platform/MessageBridge.h"

void NorvellisOffers::activateUI()
{
    MessageBridge::SendMessageWithParams("activateUI", nullptr);
}

void NorvellisOffers::deactivateUI()
{
    MessageBridge::SendMessageWithParams("deactivateUI", nullptr);
}
