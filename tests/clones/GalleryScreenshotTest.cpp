// The jobs gallery and a job card drawn by the SDL software renderer off
// screen: the cards in their level colours on the tiled background, the
// secret page's tint and the card over the gallery. GF_KEEP_SHOTS names a
// folder to keep the pictures in.

#include "GalleryTestSupport.h"

#include <cstdlib>
#include <string>

namespace {

class GalleryScreenshotTest : public shottest::OffscreenCityTest<gallerytest::GalleryTest> {
protected:
    static void keep(engine::Image* shot, const char* name)
    {
        if (const char* folder = std::getenv("GF_KEEP_SHOTS")) {
            shot->saveToPng(std::string(folder) + "/" + name);
        }
    }
    static engine::Color4B packedColour(int packed)
    {
        return {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                static_cast<std::uint8_t>((packed >> 16) & 0xFF), 255};
    }
};

TEST_F(GalleryScreenshotTest, CardsShowInTheirLevelColoursAndTheSecretPageIsTinted)
{
    seenGalleryBefore();
    found(1, 1);
    found(2, 3);
    found(3, 2, {1, 3});
    found(5, 1, {1});
    found(9, 2);
    JobsGalleryMenu* gallery = openGallery();
    ASSERT_NE(gallery, nullptr);
    engine::Image* page = shoot();
    ASSERT_NE(page, nullptr);
    keep(page, "gallery-page.png");
    // The shot goes with the frame: what is compared later is read now.
    const engine::Color4B plain = at(page, 160, 15);
    // The second card's box (job 2, level 3) at its top edge, clear of the figure.
    engine::MenuItem* second = itemFor(gallery, 2);
    const engine::Point corner = second->convertToWorldSpace({4, 60});
    const engine::Color4B box = at(page, static_cast<int>(corner.x), static_cast<int>(corner.y));
    const engine::Color4B level3 = packedColour(SharedData::returnCloneLevelColor(3, 0));
    EXPECT_TRUE(near(box, level3, 60)) << int(box.r) << "," << int(box.g) << "," << int(box.b);

    // The secret pages lie past the last regular one.
    gallery->getGrid()->gotoPage(gallery->regularPageCount(), true);
    step(1.5);
    press(dynamic_cast<DropdownUI*>(gallery->getChildByTag(GalleryMenu::kBannerTag))
              ->getButtonMenu()
              ->getChildren()
              .front());
    step(1);
    engine::Image* secret = shoot();
    ASSERT_NE(secret, nullptr);
    keep(secret, "gallery-secret.png");
    // The background below the page number takes the pink tint: green drops, red and blue stay.
    const engine::Color4B ground = at(secret, 160, 15);
    EXPECT_LT(ground.g + 15, plain.g) << int(ground.r) << "," << int(ground.g) << "," << int(ground.b);
    EXPECT_TRUE(near(engine::Color4B{ground.r, 0, ground.b, 255}, engine::Color4B{plain.r, 0, plain.b, 255}, 6));
}

TEST_F(GalleryScreenshotTest, AJobCardOverTheGallery)
{
    GalleryJobCard* card = openTwinsCard();
    ASSERT_NE(card, nullptr);
    engine::Image* shot = shoot();
    ASSERT_NE(shot, nullptr);
    keep(shot, "gallery-card.png");
    // The frame in the level colour of the main clone (level 2).
    const engine::Point c = card->getCenter();
    const engine::Color4B frame = at(shot, static_cast<int>(c.x) - 128, static_cast<int>(c.y));
    EXPECT_TRUE(near(frame, packedColour(SharedData::returnCloneLevelColor(2, 0)), 70))
        << int(frame.r) << "," << int(frame.g) << "," << int(frame.b);
    card->goNextHuman();
    engine::Image* twin = shoot();
    ASSERT_NE(twin, nullptr);
    keep(twin, "gallery-card-twin.png");
}

} // namespace
