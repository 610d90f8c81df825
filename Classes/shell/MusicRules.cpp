/*
 * Plays the city's music as a chain of timed steps. start picks a track and plays it, and runStep
 * puts an action on the host that waits out the track's length and then calls finished. finished
 * chooses the next play from the season, the repeat count and the concert hall and calls runStep
 * again, so the chain keeps itself going until stop removes the action or the music setting is
 * found off. track_ and repeats_ hold the place in the list between these calls.
 */
#include "shell/MusicRules.h"

#include "engine/actions/Actions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/scene/Node.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "state/SharedData.h"

namespace {

constexpr int kWinterSeason = 4;

// A setting of the misc save dictionary is on when it holds the integer 1.
bool miscFlag(const char* key)
{
    // No dictionary, no such key or a value of another type all read as not set, so music and
    // effects count as on until a 1 is stored.
    engine::Dictionary* misc = SharedData::getInstance()->getMiscSaveDictionary();
    auto* value = misc ? engine::dynamicCast<engine::Integer>(misc->objectForKey(key)) : nullptr;
    return value && value->getValue() == 1;
}

} // namespace

MusicPlaylist::Play MusicPlaylist::playOf(int track)
{
    switch (track) {
    case 1: return {kTrack1, kTrack1Length};
    case 2: return {kTrack2, kTrack2Length};
    default: return {kTrack3, kTrack3Length};
    }
}

// The concert hall's track joins the round after the second; each track
// plays its own file, so that "the same track again" is the one just heard.
int MusicPlaylist::trackAfter(int track, bool concertHall)
{
    switch (track) {
    case 1: return 2;
    case 2: return concertHall ? 3 : 1;
    default: return 1;
    }
}

bool MusicPlaylist::isMusicOff() const
{
    if (visiting_) {
        return engine::UserDefault::getInstance().getBoolForKey(VISIT_MUSIC_OFF_KEY);
    }
    return miscFlag(MUSIC_OFF_KEY);
}

bool MusicPlaylist::isEffectsOff() const
{
    if (visiting_) {
        return engine::UserDefault::getInstance().getBoolForKey(VISIT_SFX_OFF_KEY);
    }
    return miscFlag(SFX_OFF_KEY);
}

bool MusicPlaylist::isWinter() const { return SharedData::getInstance()->getCurrentSeason() == kWinterSeason; }

bool MusicPlaylist::hasPendingStep() const { return host_ && host_->getActionByTag(kStepTag); }

void MusicPlaylist::start()
{
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    if (isEffectsOff()) {
        audio.setEffectsVolume(0.0f);
    }
    if (isMusicOff()) {
        stop();
        return;
    }
    track_ = SharedData::getInstance()->getIsConcertHallBuilt() ? 3 : 1;
    const Play play = isWinter() ? Play{kWinterLoop, kWinterLength} : playOf(track_);
    repeats_ = 0;
    // Track and count are already reset here, so a step still pending goes on from the new values.
    if (audio.isBackgroundMusicPlaying()) {
        return;
    }
    runStep(0.0f, play);
    audio.setBackgroundMusicVolume(1.0f);
    audio.playBackgroundMusic(play.file, false);
}

void MusicPlaylist::stop()
{
    engine::AudioEngine::getInstance().stopBackgroundMusic(false);
    if (host_) {
        host_->stopActionByTag(kStepTag);
    }
}

void MusicPlaylist::finished()
{
    // A step left over from before the music was switched off starts nothing.
    if (isMusicOff()) {
        stop();
        return;
    }
    ++repeats_;
    Play play;
    if (isWinter()) {
        play = {kWinterLoop, kWinterLength};
    } else if (repeats_ < kPlaysPerTrack + 1) {
        // Reached with repeats_ at 1 or 2: start leaves 0, the first finish counts 1 and replays,
        // leaving 2, and the second counts 3 and changes track.
        play = playOf(track_);
        ++repeats_;
    } else {
        track_ = trackAfter(track_, SharedData::getInstance()->getIsConcertHallBuilt());
        play = playOf(track_);
        repeats_ = 0;
    }
    // For track 1 the next finish comes after 2.5 + 67 = 69.5 seconds.
    runStep(kGap, play);
}

// The play under way is not cut short: when its step ends, finished counts 1 and plays track 3,
// unless it is winter.
void MusicPlaylist::setNextTrack()
{
    track_ = 3;
    repeats_ = 0;
}

void MusicPlaylist::toggleMusicSetting()
{
    SharedData* game = SharedData::getInstance();
    engine::Dictionary* misc = game->getMiscSaveDictionary();
    if (!misc) {
        misc = engine::Dictionary::create();
        game->setMiscSaveDictionary(misc);
    }
    // An unset flag reads as false, so the first flip stores 1 and turns the music off.
    misc->setObject(engine::Integer::create(miscFlag(MUSIC_OFF_KEY) ? 0 : 1), MUSIC_OFF_KEY);
}

// The one step: an optional gap and play, then the play's length, then the
// next step. A new step replaces the one pending.
void MusicPlaylist::runStep(float leadIn, const Play& play)
{
    if (!host_) {
        return;
    }
    using namespace engine;
    host_->stopActionByTag(kStepTag);
    // The step holds a bare pointer to the playlist, which must therefore outlive the action on
    // the host.
    auto next = [this] { finished(); };
    Action* step = nullptr;
    if (leadIn > 0) {
        // Copied for the callback, because play refers to a local of the caller that is gone when
        // the gap ends.
        const std::string file = play.file;
        step = Sequence::create(DelayTime::create(leadIn), CallFunc::create([file] {
                                    AudioEngine::getInstance().playBackgroundMusic(file, false);
                                }),
                                DelayTime::create(play.length), CallFunc::create(next));
    } else {
        // Without a gap the caller starts the file itself, as start does, and the step only waits.
        step = Sequence::create(DelayTime::create(play.length), CallFunc::create(next));
    }
    step->setTag(kStepTag);
    host_->runAction(step);
}
