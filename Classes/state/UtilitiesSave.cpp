// The game's entry points for saving and loading; each builds a save context
// over a local file for one operation and reports whether it completed.

#include "state/Utilities.h"

#include "state/Constants.h"
#include "state/LocalSaves.h"
#include "state/SaveContext.h"
#include "state/SharedData.h"

namespace Utilities {

bool save(const std::string& path)
{
    SharedData::getInstance()->setTimeDiffWhenInactive();
    SaveContext context(new LocalSaves(path));
    return context.save();
}

bool saveGame()
{
    return save("");
}

bool autosaveGame()
{
    return save(writablePath() + constants::BACKUP_SAVE_NAME);
}

bool loadGame(const std::string& path)
{
    SharedData::forceKill();
    SaveContext context(new LocalSaves(path));
    return context.load();
}

} // namespace Utilities
