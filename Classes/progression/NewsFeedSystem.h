#pragma once

#include "state/Serializable.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Array;
class Dictionary;
class Node;
}
class Deserializer;
namespace saved {
struct FieldInfo;
}

// The news ticker along the bottom of the city screen: whether it is on
// (saved) and the story templates of "NewsFeed.plist" ("Newsfeed", an array
// of texts with the placeholders XXXX, YYYY and ZZZZ). Everything else
// starts afresh on load.
//
// Stories come from the queue first (what the game reports: a finished
// building, an arrival, a splice), then from random draws over the
// buildings' news lines, the templates and the Town Spirit lines. The rules
// are here; the scrolling label is made in NewsFeedSystemNodes.cpp, which
// these rules do not need.
class NewsFeedSystem : public Serializable {
public:
    // The bare prefix, with no class word: saved files hold it so.
    static constexpr const char* CLASSNAME = "com.quillmarsh.glimmerfolk";

    static constexpr const char* ISENABLED_KEY = "isenabled";

    static constexpr const char* TABLE_FILE = "NewsFeed.plist";
    static constexpr const char* TEMPLATES_KEY = "Newsfeed";

    // Random draws tried for one story before that turn shows nothing: a
    // city whose every draw is empty (no lines, the spirit above 50) would
    // otherwise draw for ever.
    static constexpr int kMaxDraws = 32;
    // Picks tried for one placeholder before the template gives nothing.
    static constexpr int kMaxPicks = 64;

    // The label's look and pace. It runs along the middle of the city's
    // news bar (16 points up, 20 high).
    static constexpr float kFontSize = 12.0f;
    static constexpr float kLabelY = 16.0f;
    static constexpr float kPixelsPerSecond = 85.0f;
    static constexpr float kExtraSeconds = 10.0f;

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
    bool isSpiritShown() const { return spiritShown; }
    const std::string& getLastStory() const { return lastStory; }

    // Queued stories are shown before any drawn one, as they stand.
    void addNewsFeedStory(std::string text);
    bool isNewsFeedEmpty() const { return storyQueue.empty(); }
    std::size_t queuedStories() const { return storyQueue.size(); }

    // The story to start now: none while one is showing, or when no draw
    // gave a fresh story this turn. A story taken is the one showing from
    // now on (it becomes the last story and the spirit state is checked).
    std::optional<std::string> takeNextStory();
    // The label that scrolls the next story across a window of this width
    // and takes itself away at the end; null when takeNextStory gives none.
    engine::Node* createNextNewsFeed();
    engine::Node* createNextNewsFeed(float windowWidth);
    // Seconds a label of this width takes to cross.
    static float scrollSeconds(float labelWidth) { return labelWidth / kPixelsPerSecond + kExtraSeconds; }

    // One random story, possibly empty (the caller draws again).
    std::string createRandomNewsFeed();
    // Ends the spirit state once the spirit has left its band.
    void resetSpirit();
    static bool hasCaseInsensitiveString(const std::string& needle, const std::string& text);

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

    // The Town Spirit the lines talk of: the arrival-time discount, a
    // percent.
    virtual float townSpirit() const;
    std::string spiritStory(float spirit);
    std::string templateStory(std::size_t index) const;

    std::deque<std::string> storyQueue;

    bool enabled = true;
    bool spiritShown = false;
    engine::Array* templates = nullptr;
    bool isShowing = false;
    std::string lastStory;
    int toActivateNext = 0;
    int toActivatePrev = 0;
};
