/*
 * Checks pictures on their way from file to texture. The tests write small PNG files to the
 * temporary folder, load them back as an Image or through the TextureCache, and look at pixels,
 * sizes and which texture object comes back. The image codec and the cache are shared by the whole
 * program, so the fixture empties the cache after each test, and the test that removes the codec
 * puts one back.
 */
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace engine;

namespace {

// The same name gives the same path each time, so tests must use different names to keep out of
// each other's files.
std::string tempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("gf_render_" + name)).string();
}

class TextureTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Emptied first so that no later test is served a texture cached here; draining the pool
        // then drops the references it still holds.
        TextureCache::getInstance().removeAllTextures();
        AutoreleasePool::current().drain();
    }
};

TEST_F(TextureTest, PngRoundTripKeepsEveryChannel)
{
    Image* image = Image::createWithSize(3, 2, {0, 0, 0, 0});
    image->setPixel(0, 0, {255, 0, 0, 255});
    // Partial alpha would expose a codec that stores premultiplied colour: 10 at alpha 128 would
    // come back as about 5.
    image->setPixel(2, 1, {10, 20, 30, 128});
    std::string path = tempPath("roundtrip.png");
    ASSERT_TRUE(image->saveToPng(path));

    Image* loaded = Image::createWithFile(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getWidth(), 3);
    EXPECT_EQ(loaded->getHeight(), 2);
    EXPECT_EQ(loaded->getPixel(0, 0), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(loaded->getPixel(2, 1), (Color4B{10, 20, 30, 128}));
    // Only alpha is compared, as the colour of a fully transparent pixel is never seen.
    EXPECT_EQ(loaded->getPixel(1, 0).a, 0);
    // Outside reads are transparent, not a crash.
    EXPECT_EQ(loaded->getPixel(-1, 5), (Color4B{0, 0, 0, 0}));
    std::filesystem::remove(path);
}

// Without a codec (a host that installed none) nothing is read or written,
// and nothing breaks; pictures come back once one is installed.
TEST_F(TextureTest, WithoutACodecNoFileIsReadOrWritten)
{
    std::string path = tempPath("codec.png");
    // Written while a codec is still installed, so the null below comes from the missing codec and
    // not from a missing file.
    ASSERT_TRUE(Image::createWithSize(2, 2, {1, 2, 3, 255})->saveToPng(path));
    struct Reinstall {
        ~Reinstall() { ImageCodec::setInstance(std::make_unique<SdlImageCodec>()); }
    } reinstall; // for the rest of the suite, even when a check fails
    ImageCodec::setInstance(nullptr);
    EXPECT_EQ(Image::createWithFile(path), nullptr);
    EXPECT_EQ(TextureCache::getInstance().addImage(path), TextureCache::getInstance().getPlaceholderTexture());
    std::string other = tempPath("codec-other.png");
    EXPECT_FALSE(Image::createWithSize(2, 2)->saveToPng(other));
    EXPECT_FALSE(std::filesystem::exists(other));

    // The load below needs a codec already, before reinstall goes out of scope and sets another.
    ImageCodec::setInstance(std::make_unique<SdlImageCodec>());
    Image* loaded = Image::createWithFile(path);
    // Removed before the ASSERT, which would otherwise leave the file behind when it fails.
    std::filesystem::remove(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixel(1, 1), (Color4B{1, 2, 3, 255}));
}

TEST_F(TextureTest, UnreadableFilesGiveNoImage)
{
    EXPECT_EQ(Image::createWithFile(""), nullptr);
    EXPECT_EQ(Image::createWithFile(tempPath("does-not-exist.png")), nullptr);
    std::string junk = tempPath("junk.png");
    FILE* f = std::fopen(junk.c_str(), "wb");
    // The file exists and is named like a PNG, so this reaches the decoding step, unlike the two
    // paths above.
    std::fputs("not a png at all", f);
    std::fclose(f);
    EXPECT_EQ(Image::createWithFile(junk), nullptr);
    std::filesystem::remove(junk);
}

TEST_F(TextureTest, ContentSizeIsPixelsOverContentScale)
{
    Image* image = Image::createWithSize(64, 32);
    // A scale of 2 means two pixels to one unit of content, so 64 by 32 pixels become 32 by 16.
    Texture2D* texture = Texture2D::createWithImage(image, 2.0f);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 64);
    EXPECT_EQ(texture->getContentSizeInPixels(), (Size{64, 32}));
    EXPECT_EQ(texture->getContentSize(), (Size{32, 16}));
    EXPECT_FALSE(texture->isAliased());
    texture->setAliasTexParameters();
    EXPECT_TRUE(texture->isAliased());
    EXPECT_EQ(Texture2D::createWithImage(nullptr), nullptr);
}

TEST_F(TextureTest, CacheSharesOneTexturePerFile)
{
    std::string path = tempPath("cached.png");
    ASSERT_TRUE(Image::createWithSize(4, 4, {1, 2, 3, 255})->saveToPng(path));
    Texture2D* a = TextureCache::getInstance().addImage(path);
    Texture2D* b = TextureCache::getInstance().addImage(path);
    EXPECT_EQ(a, b);
    // Two failed loads would also return one and the same texture, the placeholder, so equal
    // pointers alone do not prove that the file was loaded and shared.
    EXPECT_FALSE(a->isPlaceholder());
    EXPECT_EQ(TextureCache::getInstance().textureForKey(path), a);
    // Aliasing is a property of the shared texture, seen by every user.
    a->setAliasTexParameters();
    EXPECT_TRUE(TextureCache::getInstance().addImage(path)->isAliased());
    std::filesystem::remove(path);
}

TEST_F(TextureTest, MissingFileGivesTheMagentaPlaceholderReportedOnce)
{
    Texture2D* missing = TextureCache::getInstance().addImage("no such picture.png");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(missing->getImage()->getPixel(0, 0), (Color4B{255, 0, 255, 255}));
    EXPECT_EQ(TextureCache::getInstance().addImage("no such picture.png"), missing);
    // The second request above must not list the name again.
    EXPECT_EQ(TextureCache::getInstance().getMissingNames().count("no such picture.png"), 1u);
}

TEST_F(TextureTest, RemovingUnusedKeepsTexturesStillHeld)
{
    std::string kept = tempPath("kept.png");
    std::string dropped = tempPath("dropped.png");
    ASSERT_TRUE(Image::createWithSize(2, 2, {9, 9, 9, 255})->saveToPng(kept));
    ASSERT_TRUE(Image::createWithSize(2, 2, {8, 8, 8, 255})->saveToPng(dropped));
    Texture2D* held = TextureCache::getInstance().addImage(kept);
    // This reference is the test's own and is what keeps the texture through the clean-up; the
    // release below balances it.
    held->retain();
    TextureCache::getInstance().addImage(dropped);
    // A texture loaded this frame is still held by the frame's pool.
    AutoreleasePool::current().drain();
    TextureCache::getInstance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::getInstance().textureForKey(kept), held);
    // The file is still on disk at this point, so null also shows that the lookup does not load
    // anything.
    EXPECT_EQ(TextureCache::getInstance().textureForKey(dropped), nullptr);
    held->release();
    std::filesystem::remove(kept);
    std::filesystem::remove(dropped);
}

} // namespace
