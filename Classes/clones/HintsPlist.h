#pragma once

#include "engine/base/Ref.h"

namespace engine {
class Dictionary;
}

// The city hint pages of "Hints.plist": keys "0" to "n - 1", each page with
// its "Land Use Trigger", texts and pictures. Not saved itself: which pages
// the player has seen lives in the game state's misc save dictionary.
class HintsPlist : public engine::Ref {
public:
    static constexpr const char* TABLE_FILE = "Hints.plist";
    static constexpr const char* LAND_USE_TRIGGER_KEY = "Land Use Trigger";
    static constexpr const char* TITLE_KEY = "Title";
    static constexpr const char* HEADER_KEY = "Header";
    static constexpr const char* IMAGE_KEY = "Image";
    static constexpr const char* BODY_KEY = "Body";
    static constexpr const char* FOOTER_IMAGE_KEY = "Footer Image";
    static constexpr const char* FOOTER_TEXT_KEY = "Footer Text";

    // Reads the table; a missing table is logged and read as empty.
    static HintsPlist* createHintsPlist();
    // The same from a table already read; null reads as empty.
    static HintsPlist* createWithTable(engine::Dictionary* table);

    ~HintsPlist() override;

    virtual bool init();
    bool initWithTable(engine::Dictionary* table);

    int getHintCount() const;
    // The page under `index` in decimal; null outside 0 to count - 1.
    engine::Dictionary* getHintDictionaryWithIndex(int index) const;
    // The trigger of page `index`; 0 for a missing page or key.
    int getLandUseTrigger(int index) const;
    // Pages unlocked at this land use: the index of the first page whose
    // trigger is above it, or the page count.
    int getCurrentHintUnlock(int landUse) const;

    // Seen flags, kept in the game state's misc save dictionary under
    // "hintshown<index>": seen when the entry is a non-zero integer.
    bool isHintShown(int index) const;
    void setHintShown(int index);
    // The first page, in the table's order, that is unlocked at this land
    // use and not seen yet; -1 when none is.
    int checkHintIndexToShowWithLandCount(int landUse) const;
    // Unlocked pages, walking from page 0 while the trigger is reached, that
    // have not been seen.
    int getNewHintUnlock(int landUse) const;

    engine::Dictionary* getHintsDictionary() const { return hintsDictionary; }

protected:
    HintsPlist() = default;

    engine::Dictionary* hintsDictionary = nullptr;
};
