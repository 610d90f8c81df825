#pragma once

#include "state/SaveStrategy.h"

#include <string>

// Saves and loads the game state in one file of the writable directory.
//
// A file that exists but cannot be loaded is never left where the next save
// would overwrite it: it is renamed to "<file>.unreadable-<time>", the game
// state is reset, and for the main save the daily copy "GlimmerfolkBak" is
// loaded in its place when it reads; the player is told (SaveSystem keeps
// the message for the city screen). The daily copy also stands in for a main
// save that is missing. Either way the main save's spare, the save before it,
// is kept as "<file>.tmp.kept-<time>" rather than written over.
//
// After the main save failed to load, the state is a reset one that is no
// city of the player's: neither the main save nor the daily copy is written
// from it until a load succeeds or a new city is made
// (SharedData::setSavesHeld).
class LocalSaves : public SaveStrategy {
public:
    // An empty path means the main save file.
    explicit LocalSaves(std::string path = "");

    bool save() override;
    bool load() override;

    const std::string& getPath() const { return path; }


    // "<path>.unreadable-<YYYYMMDDTHHMMSS>", with a counter when that exists.
    static std::string unreadableNameFor(const std::string& path);

private:
    bool readOrRestore(bool mainSave);
    // Loads the daily copy in place of the main save and writes it back as
    // the main save; false (and the copy kept aside when it does not read)
    // otherwise.
    bool restoreDailyCopy(bool saveWasUnreadable);
    // Moves a file aside (an unreadable one, unless `why` says otherwise) to
    // "<file>.<why>-<time>"; the new name, or empty when it stayed.
    static std::string keepAside(const std::string& file, const char* why = "unreadable");
    static std::string nameAside(const std::string& path, const char* why);
    // The spare of a main save that did not load.
    void keepSpareAside();
    static void tellPlayer(const std::string& message);

    // A directory where a save or its spare goes is kept aside, so that the
    // save can be written at all (a save moves it from the save's place, a
    // load from both).
    static void clearTheWay(const std::string& file);

    std::string path;
};
