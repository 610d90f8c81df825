/*
 * Registers two message handlers that open the matching overlay. They capture the host by
 * reference, so it must outlive any call to them.
 */
#include "DesktopDialogs.h"

#include "DesktopDialog.h"
#include "DesktopTermsScreen.h"

#include "platform/desktop/DesktopHost.h"

namespace app {

void installDesktopDialogs(platform::DesktopHost& host)
{
    host.setMessageHandler("showDialogBox",
                           [&host](const platform::Host::Message& message) { DesktopDialog::show(host, message.paramsJson); });
    host.setMessageHandler("showTermsUI", [&host](const platform::Host::Message&) { DesktopTermsScreen::show(host); });
}

} // namespace app
