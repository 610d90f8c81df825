#pragma once

#include "engine/base/Geometry.h"

#include <map>
#include <set>
#include <string>

namespace engine {

class Image;
class Texture2D;

// Textures by full path. A file that cannot be found or decoded gives the
// shared magenta placeholder (reported once per name) instead of null, so a
// missing piece of art shows on screen rather than crashing a screen.
class TextureCache {
public:
    static constexpr Color4B kPlaceholderColour{255, 0, 255, 255};

    // When a picture file's pixels are decoded. AtOnce: as the file is asked
    // for. OnFirstUse: when something first wants them (a draw, a look at a
    // pixel), so a headless run decodes only what its screenshots show.
    // InBackground: on worker threads from the moment the file is asked for,
    // and waited for only by a draw that comes before they are done. Files
    // whose size the codec cannot read without decoding them are decoded at
    // once in every mode.
    enum class Decoding { AtOnce, OnFirstUse, InBackground };
    static void setDecoding(Decoding decoding);
    static Decoding getDecoding();

    static TextureCache& getInstance();

    // Never null. `fileName` is resolved through the file search paths.
    Texture2D* addImage(const std::string& fileName);
    // Caches a texture made from `image` under `key` (replacing an older one).
    Texture2D* addImage(Image* image, const std::string& key);
    // Null when nothing is cached under the key (a full path or image key).
    Texture2D* textureForKey(const std::string& key) const;

    Texture2D* getPlaceholderTexture();
    // Names asked for that had no image (each reported once).
    const std::set<std::string>& getMissingNames() const { return missing_; }
    // A file whose header read well but whose pixels did not decode, drawn
    // as the placeholder at its size: reported once, and counted missing.
    void reportUndecodable(const std::string& fullPath);

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    // Pixels per point of newly loaded textures: the Director's content
    // scale factor (the "2x" art rule).
    static float contentScaleFactor();

private:
    TextureCache() = default;
    ~TextureCache();
    void reportMissing(const std::string& name);

    std::map<std::string, Texture2D*> textures_;
    std::set<std::string> missing_;
    Texture2D* placeholder_ = nullptr;
};

// Full path of a resource, or empty when it is nowhere on the search paths.
std::string resolveResourcePath(const std::string& fileName);

} // namespace engine
