// The game's entry points for saving and loading, each a forward to the save
// file; each reports whether the whole save or load completed.

#include "state/Utilities.h"

#include "state/Constants.h"
#include "state/SaveFile.h"
#include "state/SharedData.h"

namespace Utilities {

namespace {

// Whether the last write of the main save was whole; no save yet is no failure.
bool lastSaveWritten = true;

} // namespace

bool save(const std::string& path)
{
    SaveFile::finishWriting();
    SharedData::getInstance()->setTimeDiffWhenInactive();
    return SaveFile::save(path);
}

bool saveGame()
{
    lastSaveWritten = save("");
    return lastSaveWritten;
}

bool saveGameInBackground(std::function<void(bool written)> done)
{
    SaveFile::finishWriting();
    SharedData::getInstance()->setTimeDiffWhenInactive();
    return SaveFile::saveInBackground("", [done = std::move(done)](bool written) {
        lastSaveWritten = written;
        if (done) {
            done(written);
        }
    });
}

bool lastSaveSucceeded()
{
    SaveFile::finishWriting();
    return lastSaveWritten;
}

void finishSaving()
{
    SaveFile::finishWriting();
}

bool autosaveGame()
{
    return save(writablePath() + constants::BACKUP_SAVE_NAME);
}

bool autosaveGameInBackground(std::function<void(bool written)> done)
{
    // The time stays as a save on the spot leaves it; the state written is
    // the one the save in flight took.
    SharedData::getInstance()->setTimeDiffWhenInactive();
    return SaveFile::saveAlsoTo(writablePath() + constants::BACKUP_SAVE_NAME, std::move(done));
}

bool loadGame(const std::string& path)
{
    SaveFile::finishWriting();
    SharedData::forceKill();
    return SaveFile::load(path);
}

} // namespace Utilities
