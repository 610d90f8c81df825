#pragma once

#include <memory>

class SaveStrategy;

// Runs one save or load through the strategy it owns.
class SaveContext {
public:
    explicit SaveContext(SaveStrategy* strategy);
    ~SaveContext();
    SaveContext(const SaveContext&) = delete;
    SaveContext& operator=(const SaveContext&) = delete;

    bool save();
    bool load();

private:
    std::unique_ptr<SaveStrategy> strategy;
};
