/*
 * Plays the city's music, shows its background picture and carries out a change of season. The
 * music methods pass their calls on to music_, which may be null. ChangeSeasonWithHUD stores the
 * new season in SharedData and schedules ChangeSeason, which reads it back and redraws snow,
 * picture, cells and music in turn. The background is found by its tag rather than held in a
 * field, so showBackgroundPicture has to add it before the tiles and stars can be laid on it.
 */
#include "shell/MainGameLayer.h"

#include "city/Terrain.h"
#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "shell/MusicRules.h"
#include "shell/SnowEffect.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"
#include "ui/PixelatedSprite.h"
#include "ui/ProgressHUD.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The city's music, its background pictures and the season switch.

namespace {

constexpr int kBackgroundCount = 5;
constexpr float kBackgroundScale = 0.43f;
constexpr int kStarTileKinds = 10;
constexpr int kBlinkingStars = 5;
constexpr float kBlinkingStarPause = 10.0f;

// A higher content scale factor gives a smaller node scale: at factor 2 the picture is scaled by
// 0.43 / 2 = 0.215.
float backgroundScale() { return kBackgroundScale / engine::Director::getInstance()->getContentScaleFactor(); }

// A screen point in the background's own coordinates: the picture is
// centred on the screen and scaled, and what lies on it is placed by where
// it shows.
engine::Point onBackground(const engine::Node& background, const engine::Point& screenPoint,
                           const engine::Point& centre)
{
    // The scale is a divisor below, so zero or less counts as 1. With scale 0.5, a picture 1000
    // wide and the centre at x 200, screen x 250 becomes 50 / 0.5 + 500 = 600.
    const float scale = background.getScale() > 0 ? background.getScale() : 1.0f;
    const engine::Size size = background.getContentSize();
    return engine::Point((screenPoint.x - centre.x) / scale + size.width / 2,
                         (screenPoint.y - centre.y) / scale + size.height / 2);
}

} // namespace

// --- music --------------------------------------------------------------

void MainGameLayer::startBackgroundMusic()
{
    if (music_) {
        music_->start();
    }
}

void MainGameLayer::stopBackgroundMusic()
{
    // Without a playlist the engine is stopped directly, because playBackgroundMusic can start a
    // track with no playlist present.
    if (music_) {
        music_->stop();
    } else {
        engine::AudioEngine::getInstance().stopBackgroundMusic(false);
    }
}

void MainGameLayer::backgroundMusicFinished()
{
    if (music_) {
        music_->finished();
    }
}

void MainGameLayer::playBackgroundMusic(const std::string& name)
{
    engine::AudioEngine::getInstance().playBackgroundMusic(name, false);
}

void MainGameLayer::toggleBackgroundMusic() { MusicPlaylist::toggleMusicSetting(); }

// The number passed in is ignored; the playlist itself settles which track is next.
void MainGameLayer::setNextBackgroundMusic(int)
{
    if (music_) {
        music_->setNextTrack();
    }
}

// --- backgrounds --------------------------------------------------------

void MainGameLayer::createBackground()
{
    using namespace engine;
    Node* background = getChildByTag(kBackgroundTag);
    if (!background) {
        return;
    }
    const float csf = Director::getInstance()->getContentScaleFactor();
    // The probe is only measured and never joins the scene; its size sets the grid for tiles of
    // every kind.
    PixelatedSprite* probe = PixelatedSprite::createWithSpriteFrameName("startile_1.png");
    const Size box = probe ? probe->getContentSize() : Size();
    const int w = static_cast<int>(box.width / csf);
    const int h = static_cast<int>(box.height / csf);
    // The casts cut fractions off, so a box smaller than one unit also counts as zero. Rows and
    // columns divide by these values.
    if (w <= 0 || h <= 0) {
        return;
    }
    // The tiles keep their size on screen whatever the picture's scale.
    const float scale = background->getScale() > 0 ? background->getScale() : 1.0f;
    const Size window = Director::getInstance()->getWinSize();
    // A window 320 high with h at 32 gives 320 / 32 + 2 = 12 rows.
    const int rows = static_cast<int>(window.height / static_cast<float>(h) + 2);
    const int columns = static_cast<int>(window.width / static_cast<float>(w) + 2);
    Random& random = Random::effects();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The remainder runs from 0 to 9, so adding 1 gives the frame names startile_1 to
            // startile_10.
            const int kind = static_cast<int>(random.arc4random() % kStarTileKinds) + 1;
            PixelatedSprite* tile = PixelatedSprite::createWithSpriteFrameName("startile_" + std::to_string(kind) + ".png");
            tile->setAnchorPoint(Point(0.5f, 0.5f));
            // The turn is 90, 180 or 270 degrees, never 0.
            tile->setRotation(90.0f * static_cast<float>(random.arc4random() % 3 + 1));
            // A child's scale is multiplied by its parent's, so the inverse cancels it: 0.43 times
            // 1 / 0.43 is 1.
            tile->setScale(1.0f / scale);
            tile->setPosition(onBackground(*background, Point(static_cast<float>(c * 2 * w), static_cast<float>(r * 2 * h)),
                                           screenCentre_));
            background->addChild(tile, 0);
        }
    }
    runBlinkingStarAnimation();
}

// One picture, scaled as the set-up shows it, so that a background looks
// the same however it was reached; the first one has its stars.
void MainGameLayer::showBackgroundPicture(int number)
{
    // The old picture goes first, so that one node at a time carries the tag. Its tiles, stars and
    // waiting star action go with it, which keeps a second chain of star rounds from running.
    removeChildByTag(kBackgroundTag, true);
    engine::Sprite* background = engine::Sprite::create("bg" + std::to_string(number) + ".png");
    if (!background) {
        return;
    }
    background->setScale(backgroundScale());
    background->setPosition(screenCentre_);
    addChild(background, kBackgroundZ, kBackgroundTag);
    // This has to follow addChild, since createBackground looks the picture up by its tag.
    if (number == 1) {
        createBackground();
    }
}

void MainGameLayer::toggleBackground()
{
    SharedData* game = SharedData::getInstance();
    // Winter keeps its own picture. The stored number stays untouched, so summer can bring it
    // back.
    if (game->getCurrentSeason() == kWinterSeason) {
        return;
    }
    // The numbers go round from 1 to 5: 2 leads to 3, 5 leads back to 1, and zero or a negative
    // number also gives 1.
    const int number = game->getCurrentBG() < kBackgroundCount ? std::max(game->getCurrentBG(), 0) + 1 : 1;
    game->setCurrentBG(number);
    showBackgroundPicture(number);
}

// --- seasons ------------------------------------------------------------

void MainGameLayer::ChangeSeasonWithHUD(int season)
{
    SharedData* game = SharedData::getInstance();
    if (season == game->getCurrentSeason()) {
        return;
    }
    // The season is stored before the delay because ChangeSeason takes no argument and reads it
    // from here. If it changes again during the wait, the later value is the one drawn.
    game->setCurrentSeason(season);
    if (season == kWinterSeason) {
        auto* payload = engine::Dictionary::create();
        payload->setObject(engine::String::create(_("WINTER IS COMING")), "message");
        engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", payload);
    }
    if (ProgressHUD* hud = ProgressHUD::getHUD()) {
        hud->setMode(ProgressHUDModeText);
        hud->setLabelText(_("Manipulating Weather..."));
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(kSeasonRedrawDelay),
                                       engine::CallFunc::create([this] { ChangeSeason(); })));
}

void MainGameLayer::ChangeSeason()
{
    SharedData* game = SharedData::getInstance();
    const int season = game->getCurrentSeason();
    if (season == kSummerSeason) {
        if (snowEffect_) {
            snowEffect_->end();
        }
        // A stored number below 1 means no picture has been picked yet, so the first one is shown.
        showBackgroundPicture(std::max(game->getCurrentBG(), 1));
    } else if (season == kWinterSeason) {
        if (snowEffect_) {
            snowEffect_->start();
        }
        // The winter picture is shown without being stored as the current background.
        showBackgroundPicture(kWinterBackground);
    }
    redrawCellsForSeason();
    // The season is already stored when the music restarts. With no playlist the stop still
    // silences the engine, and nothing starts after it.
    stopBackgroundMusic();
    startBackgroundMusic();
    if (season == kWinterSeason) {
        switchPopupLayers(PopupId::SpecialEventInfo, engine::Integer::create(kWinterEventId));
        createSpecialEventIcon(kWinterEventId);
    }
    // The HUD is hidden last, once the redraw is done.
    if (engine::Scene* running = engine::Director::getInstance()->getRunningScene()) {
        ProgressHUD::hideAllHUDs(running, true);
    }
}

void MainGameLayer::redrawCellsForSeason()
{
    engine::Array* cells = SharedData::getInstance()->getAllTerrain();
    if (!cells) {
        return;
    }
    for (engine::Ref* object : *cells) {
        if (auto* cell = engine::dynamicCast<Terrain>(object)) {
            cell->changeSeason();
        }
    }
}

// --- blinking stars -----------------------------------------------------

void MainGameLayer::runBlinkingStarAnimation()
{
    using namespace engine;
    Node* background = getChildByTag(kBackgroundTag);
    // Returning here also ends the chain, as the next round is scheduled only at the bottom.
    if (!background || !Utilities::isHighPerformingDevice()) {
        return;
    }
    // The stars are frames of the fireworks' sheet, which the end of a
    // fireworks show lets go.
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    // The check is made on every round, so a sheet released between two rounds is loaded again
    // before a star is created.
    if (!frames.hasSpriteFrame("blinking star_1.png")) {
        frames.addSpriteFramesWithFile("FireworkSS.plist", "FireworkSS.pvr.ccz");
    }
    // The animation is built once and then shared through the cache by later rounds.
    Animation* blink = AnimationCache::getInstance().animationByName("blinkStarAnim");
    if (!blink) {
        std::vector<SpriteFrame*> found;
        // Frame 1 is the star's resting picture, so the animation uses 2 to 5. Four frames at 0.2
        // seconds last 0.8 seconds; a missing frame is left out.
        for (int f = 2; f <= 5; ++f) {
            const std::string name = "blinking star_" + std::to_string(f) + ".png";
            if (frames.hasSpriteFrame(name)) {
                found.push_back(frames.spriteFrameByName(name));
            }
        }
        blink = Animation::createWithSpriteFrames(found, 0.2f);
        AnimationCache::getInstance().addAnimation(blink, "blinkStarAnim");
    }
    const float csf = Director::getInstance()->getContentScaleFactor();
    const float scale = background->getScale() > 0 ? background->getScale() : 1.0f;
    const Size window = Director::getInstance()->getWinSize();
    // Both sizes serve as divisors for the random remainder, so they are kept at 1 or more.
    const auto width = static_cast<std::uint32_t>(window.width > 1 ? window.width : 1);
    const auto height = static_cast<std::uint32_t>(window.height > 1 ? window.height : 1);
    Random& random = Random::effects();
    for (int i = 0; i < kBlinkingStars; ++i) {
        PixelatedSprite* star = PixelatedSprite::createWithSpriteFrameName("blinking star_1.png");
        star->setScale(1.0f / csf / scale);
        star->setVisible(false);
        background->addChild(star, 0);
        // The wait is 1 to 5 seconds. With the 0.8 second blink a star is gone by about 5.8
        // seconds, before the next round at 10.
        const float delay = static_cast<float>(random.arc4random() % 5 + 1);
        const Point at(static_cast<float>(random.arc4random() % width), static_cast<float>(random.arc4random() % height));
        star->runAction(Sequence::create(DelayTime::create(delay), Place::create(onBackground(*background, at, screenCentre_)),
                                         Show::create(), Animate::create(blink), RemoveSelf::create()));
    }
    // Not the member form, which would keep the screen alive through its
    // own background's action; the action goes with the background.
    background->runAction(Sequence::create(DelayTime::create(kBlinkingStarPause),
                                           CallFunc::create([this] { runBlinkingStarAnimation(); })));
}
