#pragma once

#include "state/Plist.h"

#include <functional>
#include <string>

// The save file: the one class that writes and reads it. The game state's
// save map as an XML property list, scrambled with the rolling XOR, written
// to a temporary file, synced and swapped in, so that a crash leaves the old
// save or the new one whole, and the old one stays as the spare
// "<file>.tmp"; read back whole or not at all.
//
// save() and load() keep the rules of the main save and its daily copy
// "GlimmerfolkBak". A file that exists but cannot be loaded is never left
// where the next save would overwrite it: it is renamed to
// "<file>.unreadable-<time>", the game state is reset, and for the main save
// the daily copy is loaded in its place when it reads; the player is told
// (SaveSystem keeps the message for the city screen). The daily copy also
// stands in for a main save that is missing. Either way the main save's
// spare, the save before it, is kept as "<file>.tmp.kept-<time>" rather than
// written over. After the main save failed to load, the state is a reset one
// that is no city of the player's: neither the main save nor the daily copy
// is written from it until a load succeeds or a new city is made
// (SharedData::setSavesHeld).
//
// One save at a time: every save, load and reset of the state first lets a
// save in flight (saveInBackground) finish. Main thread only.
class SaveFile {
public:
    // A save in the background hands its result over at the latest this many
    // frames after it started, waiting for the worker then: the frames run
    // well past the write at 60 a second, and a test stepping frames finds
    // the file written at a frame it can name.
    static constexpr int kFramesToFinish = 3;

    // An empty path means the main save file.
    static std::string pathOf(const std::string& path);

    // The state to `path` under the rules above; whether the file was
    // written whole.
    static bool save(const std::string& path);
    // The same, with only the capture of the state on this thread: the text
    // is written, scrambled, synced and swapped in on a worker, in the same
    // order. `done` gets the result on this thread, during a frame no later
    // than kFramesToFinish on, or when anything else needs the file first.
    // False, with `done` already told, when no save could be started.
    static bool saveInBackground(const std::string& path, std::function<void(bool written)> done);
    // The state a save in the background took in this frame, also written
    // to `path` after it on the same worker, each file's result to its own
    // `done` in that order; saveInBackground when no such save is in
    // flight. A copy of the save just started costs this thread nothing.
    static bool saveAlsoTo(const std::string& path, std::function<void(bool written)> done);
    // Waits for the save in flight, if any, and hands over its result.
    static void finishWriting();
    static bool isWriting();

    // Loads `path` (empty: the main save) into the state under the rules
    // above; true when a city was loaded.
    static bool load(const std::string& path);

    // The file alone, without the rules: the state written whole or not at
    // all; the previous file stays on any failure.
    static bool write(const std::string& path);
    // The file alone read and applied whole; on any failure the state is
    // reset to a new game. The file is read and parsed on a thread of its
    // own while this one makes the state, if it has to.
    static bool readState(const std::string& path);
    // readState, then "DataLoadedFromCloudSuccessfully" when a city exists.
    static bool read(const std::string& path);
    // The save map a file holds; throws when it cannot be read.
    static PlistDictionary decrypt(const std::string& path);

    // "<path>.unreadable-<YYYYMMDDTHHMMSS>", with a counter when that exists.
    static std::string unreadableNameFor(const std::string& path);

private:
    static bool mayWrite(const std::string& path);
    static bool readOrRestore(const std::string& path, bool mainSave);
    // Loads the daily copy in place of the main save and writes it back as
    // the main save; false (and the copy kept aside when it does not read)
    // otherwise.
    static bool restoreDailyCopy(const std::string& path, bool saveWasUnreadable);
    // Moves a file aside (an unreadable one, unless `why` says otherwise) to
    // "<file>.<why>-<time>"; the new name, or empty when it stayed.
    static std::string keepAside(const std::string& file, const char* why = "unreadable");
    static std::string nameAside(const std::string& path, const char* why);
    // The spare of a main save that did not load.
    static void keepSpareAside(const std::string& path);
    static void tellPlayer(const std::string& message);
    // A directory where a save or its spare goes is kept aside, so that the
    // save can be written at all (a save moves it from the save's place, a
    // load from both).
    static void clearTheWay(const std::string& file);
    // Writes a captured save map; any thread, one write at a time.
    static bool writeTaken(const std::string& path, const PlistDictionary& taken);
};
