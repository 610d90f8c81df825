/*
 * Loads sprite sheets into a table of frames by name and answers lookups from it, with one shared
 * placeholder frame for unknown names. loadSheet reads the frame file, finds the image, checks
 * each entry and passes it to addSpriteFrame, noting the names per sheet so they can be removed
 * together. The cache holds one reference to each stored frame and hands out borrowed pointers, so
 * a caller that keeps a frame must retain it. Adding and removing frames advances changes_, which
 * tells holders of a looked-up frame to ask again.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// Every number in a text such as "{{1,2},{3,4}}", in order.
std::vector<float> numbersIn(const std::string& text)
{
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot parses as nothing and leaves end at p; stepping over it keeps the
            // loop from running forever.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// A null dictionary, a missing key and a value that is not a String all give empty text, so the
// readers below see no numbers and fail their count check.
std::string textOf(const Dictionary* dict, const char* key)
{
    if (!dict) {
        return {};
    }
    if (auto* s = dynamic_cast<String*>(dict->objectForKey(key))) {
        return s->getCString();
    }
    return {};
}

bool readRect(const Dictionary* dict, const char* key, Rect& out)
{
    std::vector<float> n = numbersIn(textOf(dict, key));
    // Exactly four numbers are required, and a negative width or height is refused; out is written
    // only on success.
    if (n.size() != 4 || n[2] < 0 || n[3] < 0) {
        return false;
    }
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

// On failure a and b keep their values. loadSheet relies on this for optional fields: an
// unreadable offset or source size simply keeps its default.
bool readPair(const Dictionary* dict, const char* key, float& a, float& b)
{
    std::vector<float> n = numbersIn(textOf(dict, key));
    if (n.size() != 2) {
        return false;
    }
    a = n[0];
    b = n[1];
    return true;
}

bool readBool(const Dictionary* dict, const char* key)
{
    // The flag may be stored as a Bool, an Integer or a String. Text counts as true only when it
    // is exactly "true" or "1"; a missing key is false.
    Ref* value = dict->objectForKey(key);
    if (auto* b = dynamic_cast<Bool*>(value)) {
        return b->getValue();
    }
    if (auto* i = dynamic_cast<Integer*>(value)) {
        return i->getValue() != 0;
    }
    if (auto* s = dynamic_cast<String*>(value)) {
        std::string t = s->getCString();
        return t == "true" || t == "1";
    }
    return false;
}

std::string directoryOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    // Keeps the trailing slash so a file name can be appended directly: "ui/a.plist" gives "ui/",
    // and a bare "a.plist" gives nothing.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool endsWith(const std::string& s, const std::string& suffix)
{
    // The length is tested first because the unsigned subtraction would wrap for a string shorter
    // than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance()
{
    static SpriteFrameCache cache;
    return cache;
}

SpriteFrameCache::~SpriteFrameCache()
{
    removeSpriteFrames();
    if (placeholder_) {
        placeholder_->release();
    }
}

std::string SpriteFrameCache::imageFileFor(const std::string& textureFileName)
{
    for (const char* suffix : {".pvr.ccz", ".pvr.gz", ".pvr"}) {
        if (endsWith(textureFileName, suffix)) {
            // Only the matched ending is replaced: "ui.v2.pvr.gz" becomes "ui.v2.png".
            return textureFileName.substr(0, textureFileName.size() - std::string(suffix).size()) + ".png";
        }
    }
    return textureFileName;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    return loadSheet(plist, {}, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    return loadSheet(plist, textureFileName, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    return loadSheet(plist, {}, texture);
}

bool SpriteFrameCache::loadSheet(const std::string& plist, const std::string& textureFileName, Texture2D* texture)
{
    // A sheet whose picture could not be read had its frames drawn as the
    // placeholder; asked for again (the picture may be readable now), it is
    // read again and its frames replace those.
    if (framesOfSheet_.count(plist) && !onPlaceholder_.count(plist)) {
        return true;
    }
    Dictionary* root = FileUtils::getInstance().dictionaryWithContentsOfFile(plist);
    auto* frames = root ? dynamic_cast<Dictionary*>(root->objectForKey("frames")) : nullptr;
    if (!frames) {
        // The insert succeeds only the first time, which limits the message to one per sheet until
        // removeSpriteFrames clears the set.
        if (badSheets_.insert(plist).second) {
            std::fprintf(stderr, "engine: sprite sheet \"%s\" missing or without frames\n", plist.c_str());
        }
        return false;
    }

    // The image is chosen in order: the caller's texture, the caller's file name, the name in the
    // metadata, then the frame file's own name with ".png".
    if (!texture) {
        std::string imageName = textureFileName;
        if (imageName.empty()) {
            auto* metadata = dynamic_cast<Dictionary*>(root->objectForKey("metadata"));
            imageName = textOf(metadata, "textureFileName");
        }
        if (imageName.empty()) {
            imageName = plist.substr(0, plist.size() - (endsWith(plist, ".plist") ? 6 : 0)) + ".png";
        }
        imageName = imageFileFor(imageName);
        // The image is named relative to the frame file.
        std::string besidePlist = directoryOf(plist) + imageName;
        // With "ui/a.plist" and metadata "a.pvr.ccz", "ui/a.png" is tried first. A name derived
        // from the plist already holds the directory, so "ui/ui/a.png" is normally not found and
        // the plain "ui/a.png" is used.
        bool beside = !directoryOf(plist).empty() && FileUtils::getInstance().isFileExist(besidePlist);
        texture = TextureCache::getInstance().addImage(beside ? besidePlist : imageName);
    }

    if (texture->isPlaceholder()) {
        onPlaceholder_.insert(plist);
    } else {
        onPlaceholder_.erase(plist);
    }
    std::vector<std::string>& names = framesOfSheet_[plist];
    // A reload rebuilds the list from nothing, which keeps names from being listed twice; the
    // frames themselves are replaced by name in addSpriteFrame.
    names.clear();
    for (const auto& element : *frames) {
        auto* entry = dynamic_cast<Dictionary*>(element.object);
        if (!entry) {
            continue;
        }
        Rect rect;
        Point offset;
        Size source;
        bool rotated = false;
        bool ok = false;
        // Two key layouts are accepted, told apart by which rectangle key is present. Only the
        // rectangle is required; an entry with neither key is reported and skipped.
        if (entry->objectForKey("frame")) {
            ok = readRect(entry, "frame", rect);
            readPair(entry, "offset", offset.x, offset.y);
            readPair(entry, "sourceSize", source.width, source.height);
            rotated = readBool(entry, "rotated");
        } else if (entry->objectForKey("textureRect")) {
            ok = readRect(entry, "textureRect", rect);
            readPair(entry, "spriteOffset", offset.x, offset.y);
            readPair(entry, "spriteSourceSize", source.width, source.height);
            rotated = readBool(entry, "textureRotated");
        }
        if (!ok) {
            std::fprintf(stderr, "engine: frame \"%s\" of \"%s\" has no readable rectangle\n", element.strKey.c_str(),
                         plist.c_str());
            continue;
        }
        // The frame's region in the sheet (turned frames lie on their side).
        Size region = rotated ? Size(rect.size.height, rect.size.width) : rect.size;
        if (rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + region.width > texture->getPixelsWide() ||
            rect.origin.y + region.height > texture->getPixelsHigh()) {
            // Against the placeholder the bounds mean nothing, as its size is unrelated to the
            // sheet's. The frames are kept so that their names still resolve until the sheet is
            // read again with its real image.
            if (!texture->isPlaceholder()) {
                std::fprintf(stderr, "engine: frame \"%s\" of \"%s\" lies outside its image; skipped\n",
                             element.strKey.c_str(), plist.c_str());
                continue;
            }
        }
        SpriteFrame* frame = SpriteFrame::createWithTextureInPixels(texture, rect, rotated, offset, source);
        if (frame) {
            addSpriteFrame(frame, element.strKey);
            names.push_back(element.strKey);
        }
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame) {
        return;
    }
    // Retained before the old frame is released below, so adding the same frame again under its
    // name cannot drop its last reference.
    frame->retain();
    ++changes_;
    // The first name sticks: a frame added again under an alias keeps the name it already had.
    if (frame->getName().empty()) {
        frame->setName(name);
    }
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
    // Forgetting the miss means the name is reported afresh if the frame is later removed and
    // asked for again.
    missing_.erase(name);
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name)
{
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        return it->second;
    }
    // An unknown name is reported once, however many sprites ask for it.
    if (missing_.insert(name).second) {
        std::fprintf(stderr, "engine: sprite frame \"%s\" not found; drawing a placeholder\n", name.c_str());
    }
    return getPlaceholderFrame();
}

SpriteFrame* SpriteFrameCache::getPlaceholderFrame()
{
    if (!placeholder_) {
        Texture2D* texture = TextureCache::getInstance().getPlaceholderTexture();
        placeholder_ = SpriteFrame::createWithTexture(texture, Rect(Point(), texture->getContentSize()));
        // The new frame is autoreleased, so the cache takes its own reference to keep it beyond
        // the pool; the destructor releases it.
        placeholder_->retain();
    }
    return placeholder_;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        frames_.erase(it);
        ++changes_;
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    auto it = framesOfSheet_.find(plist);
    if (it == framesOfSheet_.end()) {
        return;
    }
    for (const auto& name : it->second) {
        removeSpriteFrameByName(name);
    }
    // Dropping the entry lets the next addSpriteFramesWithFile call read the sheet again instead
    // of returning early.
    framesOfSheet_.erase(it);
    onPlaceholder_.erase(plist);
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 means the cache is the only owner, so sprites that merely copied the
        // frame's values do not keep it here.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = frames_.erase(it);
            ++changes_;
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames()
{
    for (auto& [name, frame] : frames_) {
        frame->release();
    }
    frames_.clear();
    // One step covers the whole sweep, since holders only check whether the count has changed.
    ++changes_;
    // The sheet records go with the frames, otherwise loadSheet would take the sheets as loaded.
    // The missing names and the placeholder frame stay, so earlier misses are not reported again.
    framesOfSheet_.clear();
    badSheets_.clear();
    onPlaceholder_.clear();
}

} // namespace engine
