#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SpriteFrame;
class Texture2D;

// Sprite frames by name, loaded from sheets. A sheet is a ".plist" frame file
// (a dictionary "frames" -> frame name -> {"frame": "{{x,y},{w,h}}",
// "offset": "{x,y}", "rotated": bool, "sourceSize": "{w,h}"}, and "metadata"
// -> {"textureFileName"}) beside its image. Sheets named ".pvr.ccz" are
// loaded from the ".png" of the same base name, which is what our art
// generator writes.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // Loads every frame of the sheet; a sheet already loaded is not read again.
    // Returns false (after one report) when the file is missing or unreadable.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the image named by the caller instead of the frame file.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // A frame no loaded sheet has gives the shared placeholder frame (the
    // magenta texture), reported once per name, so sprites made from it
    // show up instead of failing. Use hasSpriteFrame to ask.
    SpriteFrame* spriteFrameByName(const std::string& name);
    SpriteFrame* getPlaceholderFrame();
    SpriteFrame* getSpriteFrameByName(const std::string& name) { return spriteFrameByName(name); }
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) > 0; }
    // A loaded frame named like a picture file, or null. Screens ask for
    // pictures by file name ("CloseButton.png") that our art packs into
    // sheets; a sheet's frame of that name stands in for the file.
    SpriteFrame* frameStandingForFile(const std::string& fileName) const
    {
        auto it = frames_.find(fileName);
        return it == frames_.end() ? nullptr : it->second;
    }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    // Counts every frame added or removed: a frame looked up by name stays
    // the answer for that name while this is unchanged.
    unsigned long long changes() const { return changes_; }

    // Frame names asked for that no sheet had.
    const std::set<std::string>& getMissingNames() const { return missing_; }

    // ".pvr.ccz" and ".pvr" become ".png"; other names are kept.
    static std::string imageFileFor(const std::string& textureFileName);

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    bool loadSheet(const std::string& plist, const std::string& textureFileName, Texture2D* texture);

    // Looked up by name for every sprite a city draws: hashed, not ordered.
    std::unordered_map<std::string, SpriteFrame*> frames_;
    std::map<std::string, std::vector<std::string>> framesOfSheet_;
    std::set<std::string> missing_;
    std::set<std::string> badSheets_;
    std::set<std::string> onPlaceholder_; // sheets whose picture was missing
    SpriteFrame* placeholder_ = nullptr;
    unsigned long long changes_ = 0;
};

} // namespace engine
