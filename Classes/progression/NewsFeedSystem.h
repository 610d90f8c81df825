#pragma once

#include "state/Serializable.h"

#include <string>
#include <vector>

namespace engine {
class Array;
class Dictionary;
}
class Deserializer;
namespace saved {
struct FieldInfo;
}

// The news ticker along the bottom of the city screen: whether it is on
// (saved) and the story templates of "NewsFeed.plist" ("Newsfeed", an array
// of texts with the placeholders XXXX, YYYY and ZZZZ). Everything else
// starts afresh on load.
class NewsFeedSystem : public Serializable {
public:
    // The bare prefix, with no class word: saved files hold it so.
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk";

    static constexpr const char* ISENABLED_KEY = "isenabled";

    static constexpr const char* TABLE_FILE = "NewsFeed.plist";
    static constexpr const char* TEMPLATES_KEY = "Newsfeed";

    // A missing table leaves the template list empty.
    static NewsFeedSystem* create();
    // The same from a table already read; null reads as empty.
    static NewsFeedSystem* createWithTable(engine::Dictionary* table);

    ~NewsFeedSystem() override;

    virtual bool init();
    bool initWithTable(engine::Dictionary* table);

    bool isEnabled() const { return enabled; }
    void enableNewsFeed() { enabled = true; }
    void disableNewsFeed() { enabled = false; }
    // Switching off also ends the story being shown.
    void toogleNewsFeed();
    bool isShowingStory() const { return isShowing; }
    void setCurrentlyShowingNewsFeedToNo() { isShowing = false; }
    virtual int getToActivateNext() const { return toActivateNext; }
    virtual int getToActivatePrev() const { return toActivatePrev; }

    // String objects.
    engine::Array* getTemplates() const { return templates; }

    // Saved objects.
    PlistDictionary toMap() override;
    void acceptVisitor(Deserializer& deserializer) override;
    // The saved keys' table (NewsFeedSystem.cpp).
    struct SavedTable;
    static std::vector<saved::FieldInfo> savedFields();
    std::string getClassId() override { return CLASSNAME; }

protected:
    NewsFeedSystem() = default;

    bool enabled = true;
    bool spiritShown = false;
    engine::Array* templates = nullptr;
    bool isShowing = false;
    std::string lastStory;
    int toActivateNext = 0;
    int toActivatePrev = 0;
};
