#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

#include "engine/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Decoding = TextureCache::Decoding;

// Pictures whose pixels are decoded later: when first wanted, or on the
// decoding workers. They must come out as the same pixels as a picture
// decoded at once, and a file that turns out bad must still show.
class DeferredTextureTest : public rendertest::RenderTest {
protected:
    Decoding before = TextureCache::getDecoding();

    void TearDown() override
    {
        ImageDecoder::waitIdle();
        TextureCache::setDecoding(before);
        RenderTest::TearDown();
    }

    // A picture of its own for each `seed`, every pixel different.
    static Image* pattern(int w, int h, int seed)
    {
        Image* image = Image::createWithSize(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                image->setPixel(x, y,
                                {static_cast<unsigned char>(x * 7 + seed), static_cast<unsigned char>(y * 5 + seed * 3),
                                 static_cast<unsigned char>((x ^ y) + seed), static_cast<unsigned char>(x + y * 3)});
            }
        }
        return image;
    }

    // The file's pixels as they are read at once, for comparison.
    static std::vector<std::uint8_t> decodedAtOnce(const std::string& path)
    {
        Image* image = Image::createWithFile(path);
        return image ? image->getData() : std::vector<std::uint8_t>{};
    }

    static std::string bytesOf(const std::string& path)
    {
        return TempDir::read(path);
    }
    static void writeBytes(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(DeferredTextureTest, OnFirstUseThePixelsWaitForTheFirstLookAndMatchADecodeAtOnce)
{
    const std::string path = writePng("later.png", pattern(37, 23, 1));
    TextureCache::setDecoding(Decoding::OnFirstUse);
    Texture2D* texture = TextureCache::getInstance().addImage(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->isPlaceholder());
    EXPECT_FALSE(texture->hasPixels());
    // Everything but the pixels is known from the header.
    EXPECT_EQ(texture->getPixelsWide(), 37);
    EXPECT_EQ(texture->getPixelsHigh(), 23);
    EXPECT_EQ(TextureCache::getInstance().addImage(path), texture);
    EXPECT_FALSE(texture->hasPixels());

    const Image* image = texture->getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(image->getData(), decodedAtOnce(path));
    EXPECT_EQ(texture->getImage(), image);
    EXPECT_EQ(ImageDecoder::threadCount(), 0u) << "decoding when first wanted starts no thread";
}

// A headless frame without a renderer draws nothing and so decodes
// nothing; the frame that is pictured decodes what it draws, and draws it
// as a picture decoded at once would be drawn.
TEST_F(DeferredTextureTest, OnlyAPicturedFrameDecodesAndItLooksTheSame)
{
    writePng("a.png", pattern(40, 30, 2));
    writePng("b.png", pattern(20, 50, 3));
    auto renderer = SdlRenderer::createOffscreen(320, 480);
    ASSERT_NE(renderer, nullptr);
    director().setFrameSize(320, 480);

    auto shoot = [&](Decoding decoding) {
        TextureCache::getInstance().removeAllTextures();
        TextureCache::setDecoding(decoding);
        Scene* scene = Scene::create();
        Sprite* a = Sprite::create("a.png");
        a->setPosition({100, 200});
        a->setScale(2);
        Sprite* b = Sprite::create("b.png");
        b->setPosition({220, 300});
        b->setFlipX(true);
        scene->addChild(a);
        scene->addChild(b);
        director().runWithScene(scene);
        director().setRenderer(nullptr);
        stepFrames(3);
        const bool decodedUndrawn = a->getTexture()->hasPixels() || b->getTexture()->hasPixels();
        director().setRenderer(renderer.get());
        director().step(1.0 / 60);
        director().setRenderer(nullptr);
        EXPECT_TRUE(a->getTexture()->hasPixels());
        EXPECT_TRUE(b->getTexture()->hasPixels());
        Image* picture = renderer->readPixels();
        std::vector<std::uint8_t> pixels = picture ? picture->getData() : std::vector<std::uint8_t>{};
        director().purge();
        return std::pair(decodedUndrawn, pixels);
    };
    const auto [atOnceUndrawn, atOnce] = shoot(Decoding::AtOnce);
    const auto [laterUndrawn, later] = shoot(Decoding::OnFirstUse);
    EXPECT_TRUE(atOnceUndrawn);
    EXPECT_FALSE(laterUndrawn) << "frames that draw nothing decode nothing";
    ASSERT_FALSE(atOnce.empty());
    EXPECT_TRUE(atOnce == later) << "the pictured frame differs";
}

TEST_F(DeferredTextureTest, InBackgroundWorkersDecodeEveryPictureAsADecodeAtOnceWould)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back(writePng("bg" + std::to_string(i) + ".png", pattern(64 + i * 9, 48 + i * 5, i)));
    }
    TextureCache::setDecoding(Decoding::InBackground);
    std::vector<Texture2D*> textures;
    for (const auto& path : paths) {
        textures.push_back(TextureCache::getInstance().addImage(path));
        EXPECT_FALSE(textures.back()->isPlaceholder());
    }
    EXPECT_GE(ImageDecoder::threadCount(), 1u);
    // The first is wanted at once: taken from the queue or waited for.
    ASSERT_NE(textures[0]->getImage(), nullptr);
    EXPECT_EQ(textures[0]->getImage()->getData(), decodedAtOnce(paths[0]));
    ImageDecoder::waitIdle();
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const Image* image = textures[i]->getImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 64 + static_cast<int>(i) * 9);
        EXPECT_EQ(image->getData(), decodedAtOnce(paths[i]));
    }
}

// The codec goes (the app shutting down, a test putting in its own) while
// pictures are queued or being decoded: those under way finish, the rest
// are decoded when wanted, with the codec then installed.
TEST_F(DeferredTextureTest, ReplacingTheCodecWithWorkQueuedLosesNoPicture)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 16; ++i) {
        paths.push_back(writePng("swap" + std::to_string(i) + ".png", pattern(128, 96, i)));
    }
    TextureCache::setDecoding(Decoding::InBackground);
    std::vector<Texture2D*> textures;
    for (const auto& path : paths) {
        textures.push_back(TextureCache::getInstance().addImage(path));
    }
    ImageCodec::setInstance(std::make_unique<SdlImageCodec>());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        ASSERT_NE(textures[i]->getImage(), nullptr);
        EXPECT_EQ(textures[i]->getImage()->getData(), decodedAtOnce(paths[i])) << paths[i];
    }
}

TEST_F(DeferredTextureTest, ATextureDroppedBeforeItsWorkerGotToItIsPassedOver)
{
    TextureCache::setDecoding(Decoding::InBackground);
    for (int i = 0; i < 16; ++i) {
        TextureCache::getInstance().addImage(writePng("dropped" + std::to_string(i) + ".png", pattern(96, 96, i)));
    }
    TextureCache::getInstance().removeAllTextures();
    AutoreleasePool::current().drain();
    ImageDecoder::waitIdle(); // nothing left to wait for, and nothing freed under a worker
    EXPECT_EQ(TextureCache::getInstance().getMissingNames().size(), 0u);
}

// Bad files in every mode. A file whose layout is not whole (not a PNG,
// cut short, without its end) is decoded at once, as it always was: the
// shared placeholder where that fails. What only the decode finds is drawn
// in the placeholder's colour at the size the sheet was laid out by. Each
// is reported, and nothing crashes.
TEST_F(DeferredTextureTest, BadFilesStillShowThePlaceholderAndAreReported)
{
    const std::string good = bytesOf(writePng("good.png", pattern(30, 20, 4)));
    ASSERT_GT(good.size(), 60u);
    const std::size_t data = good.find("IDAT");
    ASSERT_NE(data, std::string::npos);

    std::string garbled = good;
    for (std::size_t i = data + 4; i < data + 24 && i + 4 < garbled.size(); ++i) {
        garbled[i] = static_cast<char>(~garbled[i]);
    }
    struct Case {
        const char* name;
        std::string bytes;
        bool deferred; // the header and the chunks' lengths look whole
    };
    const std::vector<Case> cases = {
        {"junk.png", "not a png at all", false},
        {"empty.png", "", false},
        {"cut-in-header.png", good.substr(0, 20), false},
        {"cut-in-data.png", good.substr(0, data + 10), false},
        {"without-end.png", good.substr(0, good.size() - 12), false},
        {"garbled-data.png", garbled, true},
    };
    for (const Case& c : cases) {
        const std::string path = art.path() + c.name;
        writeBytes(path, c.bytes);
        TextureCache::setDecoding(Decoding::AtOnce);
        TextureCache::getInstance().removeAllTextures();
        Texture2D* atOnce = TextureCache::getInstance().addImage(path);
        const bool placeholderAtOnce = atOnce->isPlaceholder();
        const Color4B cornerAtOnce = atOnce->getImage()->getPixel(0, 0);
        if (std::string(c.name) != "without-end.png") {
            EXPECT_TRUE(placeholderAtOnce) << c.name;
        }
        for (Decoding decoding : {Decoding::OnFirstUse, Decoding::InBackground}) {
            SCOPED_TRACE(std::string(c.name) + (decoding == Decoding::OnFirstUse ? " on first use" : " in background"));
            TextureCache::getInstance().removeAllTextures();
            TextureCache::setDecoding(decoding);
            Texture2D* texture = TextureCache::getInstance().addImage(path);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->hasPixels(), !c.deferred);
            const Image* image = texture->getImage();
            ASSERT_NE(image, nullptr);
            if (c.deferred) {
                EXPECT_FALSE(texture->isPlaceholder());
                EXPECT_EQ(image->getWidth(), 30);
                EXPECT_EQ(image->getHeight(), 20);
                EXPECT_EQ(image->getPixel(0, 0), TextureCache::kPlaceholderColour);
                EXPECT_EQ(image->getPixel(29, 19), TextureCache::kPlaceholderColour);
            } else {
                EXPECT_EQ(texture->isPlaceholder(), placeholderAtOnce);
                EXPECT_EQ(image->getPixel(0, 0), cornerAtOnce);
            }
            EXPECT_EQ(TextureCache::getInstance().getMissingNames().count(path), placeholderAtOnce ? 1u : 0u);
        }
    }
}

TEST_F(DeferredTextureTest, APictureThatOnlyFailsWhenDecodedIsReportedOnceWhenFirstWanted)
{
    std::string bytes = bytesOf(writePng("late-bad.png", pattern(30, 20, 8)));
    const std::size_t data = bytes.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    for (std::size_t i = data + 4; i < data + 24; ++i) {
        bytes[i] = static_cast<char>(~bytes[i]);
    }
    const std::string path = art.path() + "late-bad.png";
    writeBytes(path, bytes);
    TextureCache::setDecoding(Decoding::OnFirstUse);
    Texture2D* texture = TextureCache::getInstance().addImage(path);
    EXPECT_EQ(TextureCache::getInstance().getMissingNames().count(path), 0u) << "its header reads well";
    testing::internal::CaptureStderr();
    texture->getImage();
    TextureCache::getInstance().removeAllTextures();
    TextureCache::getInstance().addImage(path)->getImage();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("could not be decoded"), std::string::npos) << log;
    EXPECT_EQ(log.find("could not be decoded"), log.rfind("could not be decoded")) << "reported once: " << log;
    EXPECT_EQ(TextureCache::getInstance().getMissingNames().count(path), 1u);
}

// An accelerated renderer keeps its own copy of what it drew; the pixels of
// a picture file can then go, and come back the same when asked for.
TEST_F(DeferredTextureTest, PixelsLetGoOfAreDecodedAgainTheSameAndMadePixelsAreKept)
{
    const std::string path = writePng("again.png", pattern(25, 15, 9));
    TextureCache::setDecoding(Decoding::OnFirstUse);
    Texture2D* texture = TextureCache::getInstance().addImage(path);
    const std::vector<std::uint8_t> first = texture->getImage()->getData();
    EXPECT_TRUE(texture->releasePixels());
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(texture->getPixelsWide(), 25);
    EXPECT_FALSE(texture->releasePixels()) << "nothing left to let go of";
    ASSERT_NE(texture->getImage(), nullptr);
    EXPECT_EQ(texture->getImage()->getData(), first);

    Texture2D* made = Texture2D::createWithImage(pattern(4, 4, 1));
    EXPECT_FALSE(made->releasePixels());
    EXPECT_TRUE(made->hasPixels());
    TextureCache::setDecoding(Decoding::AtOnce);
    Texture2D* atOnce = TextureCache::getInstance().addImage(writePng("kept.png", pattern(6, 6, 2)));
    EXPECT_FALSE(atOnce->releasePixels()) << "a picture decoded at once keeps its pixels, as it always did";
}

// A file that goes away, or changes size, after its header was read.
TEST_F(DeferredTextureTest, AFileChangedBeforeItsPixelsAreReadIsThePlaceholderAtItsSize)
{
    TextureCache::setDecoding(Decoding::OnFirstUse);
    const std::string gone = writePng("gone.png", pattern(12, 8, 5));
    const std::string grown = writePng("grown.png", pattern(12, 8, 6));
    Texture2D* goneTexture = TextureCache::getInstance().addImage(gone);
    Texture2D* grownTexture = TextureCache::getInstance().addImage(grown);
    std::filesystem::remove(gone);
    writePng("grown.png", pattern(50, 50, 6));
    for (Texture2D* texture : {goneTexture, grownTexture}) {
        const Image* image = texture->getImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 12);
        EXPECT_EQ(image->getHeight(), 8);
        EXPECT_EQ(image->getPixel(11, 7), TextureCache::kPlaceholderColour);
    }
}

// A sheet's frames are laid out from the header's size alone, and their
// sprites show the sheet's pixels once drawn.
TEST_F(DeferredTextureTest, ASheetsFramesAreCheckedAgainstTheSizeFromTheHeader)
{
    writePng("sheet.png", pattern(32, 16, 7));
    std::ofstream(art.path() + "sheet.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>"
           "<key>left.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string></dict>"
           "<key>outside.png</key><dict><key>frame</key><string>{{24,0},{16,16}}</string></dict>"
           "</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>"
           "</dict></plist>\n";
    TextureCache::setDecoding(Decoding::OnFirstUse);
    auto& frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(frames.hasSpriteFrame("left.png"));
    EXPECT_FALSE(frames.hasSpriteFrame("outside.png"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("left.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->getTexture()->hasPixels());
    EXPECT_EQ(sprite->getTexture()->getImage()->getPixel(3, 4), pattern(32, 16, 7)->getPixel(3, 4));
}

} // namespace
