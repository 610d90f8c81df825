// The game's entry points for saving and loading; each builds a save context
// over a local file for one operation and reports whether it completed.

#include "state/Utilities.h"

#include "state/Constants.h"
#include "state/LocalSaves.h"
#include "state/SaveContext.h"
#include "state/SharedData.h"

namespace Utilities {

namespace {

// Whether the last write of the main save was whole; no save yet is no failure.
bool lastSaveWritten = true;

} // namespace

bool save(const std::string& path)
{
    SharedData::getInstance()->setTimeDiffWhenInactive();
    SaveContext context(new LocalSaves(path));
    return context.save();
}

bool saveGame()
{
    lastSaveWritten = save("");
    return lastSaveWritten;
}

bool lastSaveSucceeded()
{
    return lastSaveWritten;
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
