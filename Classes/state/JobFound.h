#pragma once

#include "state/Serializable.h"

#include <string>
#include <vector>

namespace engine {
class Array;
}
namespace saved {
struct FieldInfo;
}

// The saved record of one discovered job: the job, the index of its main
// clone in the game state's clone list, and the clones that hold the same
// job as duplicates.
class JobFound : public Serializable {
public:
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk.JobFound";
    static constexpr const char* JOBID_KEY = "jobID";
    static constexpr const char* HUMANINDEX_KEY = "humanIndex";
    static constexpr const char* FBSHARE_KEY = "fbShare";
    static constexpr const char* DUPLICATEDJOBARRAY_KEY = "duplicatedJobArray";

    // Autoreleased. fbShare is set for a record without a main clone
    // (humanIndex < 0); the duplicate list starts empty.
    static JobFound* createWithJobFound(int jobID, int humanIndex);
    // Autoreleased, every field zero and no duplicate list: for the loader.
    static JobFound* create();

    JobFound() = default;
    ~JobFound() override;

    // One table (JobFound.cpp) writes and reads the keys.
    PlistDictionary toMap() override;
    // The rows taken as plain values: a city saves its found jobs at
    // every autosave.
    PlistCapturedValue capture() override;
    void acceptVisitor(Deserializer& deserializer) override;
    using Serializable::acceptVisitor;
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();

    virtual bool init() { return true; }
    virtual bool initWithJobFound(int jobID, int humanIndex);
    virtual int getJobID() const { return jobID; }
    virtual void setJobID(int value) { jobID = value; }
    virtual int getHumanIndex() const { return humanIndex; }
    virtual void setHumanIndex(int value) { humanIndex = value; }
    virtual bool getFbShare() const { return fbShare; }
    virtual void setFbShare(bool value) { fbShare = value; }
    virtual engine::Array* getDuplicatedJobArray() const { return duplicatedJobArray; }
    virtual void setDuplicatedJobArray(engine::Array* array);
    std::string getClassId() override { return CLASSNAME; }

    // For logs.
    std::string toString() const;

private:
    int jobID = 0;
    int humanIndex = 0;
    bool fbShare = false;
    engine::Array* duplicatedJobArray = nullptr;
};
