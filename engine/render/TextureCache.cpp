/*
 * Maps full paths and caller-chosen keys to textures, holding one reference on each until it is
 * removed. For a file, addImage resolves the name, looks in the cache, then makes a deferred or a
 * decoded texture according to the decoding mode, and falls back to the shared placeholder when
 * that fails. Removal clears a texture's key before releasing it, so one still held elsewhere
 * lives on as uncached.
 */
#include "engine/render/TextureCache.h"

#include "engine/render/Image.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace engine {

namespace {
constexpr int kPlaceholderSize = 16;
// Read on each load of an uncached file, so a change of mode leaves cached textures as they are.
TextureCache::Decoding decoding = TextureCache::Decoding::AtOnce;
} // namespace

void TextureCache::setDecoding(Decoding mode)
{
    decoding = mode;
}

TextureCache::Decoding TextureCache::getDecoding()
{
    return decoding;
}

std::string resolveResourcePath(const std::string& fileName)
{
    if (fileName.empty()) {
        return {};
    }
    // Absolute names come back from the search unchanged, found or not.
    std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    // The error_code form reports a file system failure as false instead of throwing, and a
    // directory of that name is refused too.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        return {};
    }
    return path;
}

// Read when a texture is made; cached textures keep the scale they were loaded with.
float TextureCache::contentScaleFactor()
{
    return Director::getInstance()->getContentScaleFactor();
}

TextureCache& TextureCache::getInstance()
{
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache()
{
    removeAllTextures();
    // The placeholder is not in textures_, so removeAllTextures leaves it and its reference is
    // given back here.
    if (placeholder_) {
        placeholder_->release();
    }
}

Texture2D* TextureCache::addImage(const std::string& fileName)
{
    std::string fullPath = resolveResourcePath(fileName);
    if (fullPath.empty()) {
        reportMissing(fileName);
        return getPlaceholderTexture();
    }
    // Looked up by full path, so different names for one file share a texture.
    if (Texture2D* cached = textureForKey(fullPath)) {
        return cached;
    }
    Texture2D* texture = nullptr;
    int wide = 0;
    int high = 0;
    ImageCodec& codec = ImageCodec::getInstance();
    if (decoding != Decoding::AtOnce && codec.readSize(fullPath, wide, high)) {
        auto pending = std::make_shared<PendingDecode>(fullPath);
        texture = Texture2D::createDeferred(pending, wide, high, contentScaleFactor());
        // The texture and the worker share the same pending decode, so a draw finds the worker's
        // result through it.
        if (texture && decoding == Decoding::InBackground) {
            ImageDecoder::decodeInBackground(pending, codec);
        }
    }
    // Reached in AtOnce mode, when the size cannot be read, and when createDeferred refuses the
    // size.
    if (!texture) {
        Image* image = Image::createWithFile(fullPath);
        texture = image ? Texture2D::createWithImage(image, contentScaleFactor()) : nullptr;
    }
    // The placeholder is not stored under the path, so a later call looks for the file again,
    // though the name is reported once.
    if (!texture) {
        reportMissing(fileName);
        return getPlaceholderTexture();
    }
    texture->retain();
    texture->setKey(fullPath);
    textures_[fullPath] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    Texture2D* texture = image ? Texture2D::createWithImage(image, contentScaleFactor()) : nullptr;
    if (!texture) {
        return getPlaceholderTexture();
    }
    // Done only once the new texture exists, so a failed call leaves the old one cached.
    removeTextureForKey(key);
    texture->retain();
    texture->setKey(key);
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const
{
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

Texture2D* TextureCache::getPlaceholderTexture()
{
    if (!placeholder_) {
        Image* image = Image::createWithSize(kPlaceholderSize, kPlaceholderSize, kPlaceholderColour);
        // Scale 1 whatever the Director's factor, so the placeholder measures 16 x 16 points.
        placeholder_ = Texture2D::createWithImage(image, 1.0f);
        placeholder_->retain();
        placeholder_->markAsPlaceholder();
        placeholder_->setAliasTexParameters();
    }
    return placeholder_;
}

void TextureCache::reportMissing(const std::string& name)
{
    if (missing_.insert(name).second) {
        std::fprintf(stderr, "engine: image \"%s\" not found; drawing a placeholder\n", name.c_str());
    }
}

void TextureCache::reportUndecodable(const std::string& fullPath)
{
    // Shares the set with reportMissing, so a path already reported there prints nothing more.
    if (missing_.insert(fullPath).second) {
        std::fprintf(stderr, "engine: image \"%s\" could not be decoded; drawing a placeholder\n", fullPath.c_str());
    }
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            // The key is cleared first because release may destroy the texture.
            it->second->setKey({});
            it->second->release();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second->setKey({});
        it->second->release();
        textures_.erase(it);
    }
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->setKey({});
            it->second->release();
            // erase returns the next entry; the old iterator is no longer valid to step from.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    for (auto& [key, texture] : textures_) {
        texture->setKey({});
        texture->release();
    }
    textures_.clear();
}

} // namespace engine
