#include "online/ServerSaveSystem.h"

#include "engine/services/NotificationCenter.h"
#include "online/FacebookUtil.h"
#include "ui/DialogBox.h"
#include "state/Translation.h"
#include "state/Utilities.h"

namespace {

std::function<bool()>& probe()
{
    static std::function<bool()> p;
    return p;
}

} // namespace

ServerSaveSystem* ServerSaveSystem::instance()
{
    static ServerSaveSystem* system = new ServerSaveSystem();
    return system;
}

void ServerSaveSystem::setConnectivityProbe(std::function<bool()> p)
{
    probe() = std::move(p);
}

bool ServerSaveSystem::hasConnectivityWithFailDisplay()
{
    const bool reachable = probe() ? probe()() : Utilities::internetAvailableSynchronous();
    if (!reachable) {
        engine::NotificationCenter::getInstance().postNotification("dropOffline");
        if (DialogBox* box = DialogBox::create(_("Your connection is weak!"), _("Online features temporarily unavailable."),
                                               _("OK"), "", nullptr)) {
            box->show();
        }
    }
    return reachable;
}

void ServerSaveSystem::saveToDB()
{
    Utilities::saveGame();
}

void ServerSaveSystem::forceOpenLogIn(fbDelegate* receiver)
{
    FacebookUtil::instance()->setDelegate(receiver);
    FacebookUtil::instance()->openSession();
}
