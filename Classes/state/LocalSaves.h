#pragma once

#include "state/SaveStrategy.h"

#include <string>

// The save strategy on one file of the writable directory: SaveFile's save
// and load of it, with their rules for the main save and its daily copy.
class LocalSaves : public SaveStrategy {
public:
    // An empty path means the main save file.
    explicit LocalSaves(std::string path = "");

    bool save() override;
    bool load() override;

    const std::string& getPath() const { return path; }

    // SaveFile::unreadableNameFor.
    static std::string unreadableNameFor(const std::string& path);

private:
    std::string path;
};
