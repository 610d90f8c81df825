// The lab's picks and what they make: the portraits of the two genes, the
// formula match with its result class and land, and the splice button.

#include "clones/SpliceInfo.h"

#include "city/ExpandTerrainPlist.h"
#include "clones/HumanInfo.h"
#include "clones/SpliceRules.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/NotificationCenter.h"
#include "ui/CityScreen.h"
#include "ui/PixelatedLabel.h"
#include "ui/PixelatedSprite.h"
#include "state/SharedData.h"
#include "state/Translation.h"
#include "state/Utilities.h"

#include <array>
#include <cstdio>

namespace {

// Each round is two tints of 0.25 s, so the five rounds of notEnoughTerrainAnimation last 2.5 s.
constexpr int kBlinks = 5;
constexpr float kBlinkHalf = 0.25f;
const engine::Color3B kWhite{255, 255, 255};

// Jobs handed out rather than spliced, in the order of their portraits
// "1001.png", "1002.png", ...
constexpr std::array<int, 24> kSpecialJobs{151, 152, 153, 154, 155, 161, 162, 163, 164, 165, 166, 167,
                                           168, 169, 170, 288, 312, 324, 349, 366, 367, 368, 381, 382};

SharedData* game() { return SharedData::getInstance(); }

// Hands the part back so that the caller can keep it or change it after it is placed. The scale of
// 3 covers both axes, so a caller that then sets scaleX to -3 flips the part and keeps its height.
PixelatedSprite* figurePart(engine::Node* holder, const std::string& picture, int z)
{
    PixelatedSprite* part = PixelatedSprite::createWithSpriteFrameName(picture);
    part->setScale(3);
    holder->addChild(part, z);
    return part;
}

// Only the exact text "1" counts as yes. If the jobs dictionary is absent, or holds no dictionary
// under this number, the lookup goes on with a null entry.
bool neutralFemale(int job)
{
    engine::Dictionary* jobs = game()->getJobsDictionary();
    auto* entry = jobs ? engine::dynamicCast<engine::Dictionary>(jobs->objectForKey(std::to_string(job))) : nullptr;
    return Utilities::getValueSafely(entry, "Neutral Female?") == "1";
}

} // namespace

bool SpliceInfo::isSpecialJob(int job)
{
    for (int special : kSpecialJobs) {
        if (special == job) {
            return true;
        }
    }
    return false;
}

// The file number is 1001 plus the job's place in kSpecialJobs, so 151 at place 0 gives
// "1001.png", 161 at place 5 gives "1006.png" and 288 at place 15 gives "1016.png". A job inserted
// into the middle of the table shifts the picture of every job after it. A job outside the table
// gives an empty name, which is why SetSelectedProfession asks isSpecialJob first.
std::string SpliceInfo::getSpecialCloneImage(int job)
{
    for (std::size_t i = 0; i < kSpecialJobs.size(); ++i) {
        if (kSpecialJobs[i] == job) {
            return std::to_string(1001 + i) + ".png";
        }
    }
    return {};
}

// The body pointer tells whether this side has had a figure before; on the first pick the holder's
// own children stay. Clearing the holder also removes the old body, so the caller must store a new
// body pointer straight after, as SetSelectedProfession does.
engine::Node* SpliceInfo::freshPortrait(bool left, const engine::Color3B& colour)
{
    engine::Node* holder = left ? leftPortrait : rightPortrait;
    if (left ? leftBody : rightBody) {
        holder->removeAllChildren();
    }
    PixelatedSprite* frame = PixelatedSprite::createWithSpriteFrameName("CharacterSplicebox.png");
    frame->setColor(colour);
    holder->addChild(frame, 2);
    (left ? leftFrame : rightFrame) = frame;
    return holder;
}

// Rebuilds one side's portrait and then runs the match if both sides have a pick. The caller must
// have stored the job in leftBox or rightBox already, because Splice reads those members and not
// the argument; boxClicked keeps that order.
void SpliceInfo::SetSelectedProfession(int job, bool left, const engine::Color3B& colour)
{
    engine::Node* holder = freshPortrait(left, colour);

    const bool special = isSpecialJob(job);
    // Above the frame at z 2 come body, leg and outfit in rising order: 6, 7 and 8 on the left, 3,
    // 4 and 5 on the right.
    const int bodyZ = left ? 6 : 3;
    const int outfitZ = left ? 8 : 5;
    const int legZ = left ? 7 : 4;
    // The left side is drawn male whatever the job. The right side takes the neutral body for a
    // special job or one flagged in the dictionary, and the female body otherwise.
    const std::string body = left ? "Male1.png" : (special || neutralFemale(job) ? "Neutral1.png" : "Female1.png");
    engine::Sprite* bodySprite = figurePart(holder, body, bodyZ);
    (left ? leftBody : rightBody) = bodySprite;
    if (special) {
        figurePart(holder, getSpecialCloneImage(job), outfitZ);
    } else {
        char picture[32];
        std::snprintf(picture, sizeof picture, left ? "%iM.png" : "%iF.png", job);
        figurePart(holder, picture, outfitZ);
        std::snprintf(picture, sizeof picture, left ? "%iM_L.png" : "%iF_L.png", job);
        figurePart(holder, picture, legZ);
        // One leg picture serves both legs, the second mirrored by the negative scale. Job 12 on
        // the left therefore uses 12M.png once and 12M_L.png twice.
        figurePart(holder, picture, legZ)->setScaleX(-3);
    }

    // A box below 1 means that side has no pick yet, so the first of the two picks only changes
    // its portrait.
    if (leftBox >= 1 && rightBox >= 1) {
        Splice();
    }
}

// The colour is kept in landColor as well as set on the label, because the blink in
// notEnoughTerrainAnimation has to end on it.
void SpliceInfo::showLandLabel(const engine::Color3B& colour, int land)
{
    landColor = colour;
    landLabel->setColor(colour);
    landLabel->setString(Utilities::fillFormat(_("LAND REQUIRED: %i"), {std::to_string(land)}));
    landLabel->setVisible(true);
}

// Turns the two picks into a result and stores it in spliceOK, landRequired, needsLand and
// enoughLand, which SpliceButton reads when it is tapped. It must run again after each change of
// pick, or the button would act on the earlier pair.
void SpliceInfo::Splice()
{
    const SpliceRules::Pick made =
        SpliceRules::pick(leftBox, rightBox, game()->ReturnTerrainWithLocation(getTargetLocation()));
    landRequired = made.landRequired;
    spliceOK = made.job;
    // If the cache has no frame for the preview, the result sprite keeps the picture it had.
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().spriteFrameByName(made.preview); frame && spliceSprite) {
        spliceSprite->setDisplayFrame(frame);
    }

    // A negative job means the pair makes nothing, so no land figure is shown.
    if (spliceOK < 0) {
        needsLand = false;
        landLabel->setVisible(false);
        return;
    }
    // A rediscovery takes no new land: the label reads 0 in white and needsLand is off for the
    // button's check.
    if (made.rediscovery) {
        needsLand = false;
        showLandLabel(kWhite, 0);
        return;
    }
    needsLand = true;
    enoughLand = made.enoughLand;
    engine::Color3B colour = kWhite;
    // The label is coloured by how the plot's future use compares with its maximum, but only if
    // this result needs land and the plot exists; otherwise it stays white.
    if (made.landNeeded) {
        if (ExpandTerrainPlist* plot = game()->getExpandTerrainPlist()) {
            colour = ExpandTerrainPlist::getColorForTerrainMaxLabel(plot->getFutureUsedTerrainResourced(),
                                                                    plot->getMaxNumberOfTerrainAllowed());
        }
    }
    showLandLabel(colour, landRequired);
}

// Starts the splice that the last call of Splice worked out. The rules choose the refusal first,
// then the city screen and its clone popup are looked up, and only when both are there is land
// reserved.
void SpliceInfo::SpliceButton(engine::Ref*)
{
    using Refusal = SpliceRules::Refusal;
    const Refusal refusal = SpliceRules::refusalToStart(spliceOK, needsLand, enoughLand);
    if (refusal == Refusal::AlreadySplicing) {
        auto* info = engine::Dictionary::create();
        info->setObject(engine::String::create(kAlreadySplicing), "message");
        engine::NotificationCenter::getInstance().postNotification("addGeneralAlertWithMessage", info);
        return;
    }
    CityScreen* layer = getCityScreen();
    if (refusal == Refusal::NotEnoughLand) {
        if (layer) {
            layer->notEnoughAlert(CityScreen::kNotEnoughLand);
        }
        notEnoughTerrainAnimation();
        return;
    }
    // Any other refusal ends here with no message or sound.
    if (refusal != Refusal::None) {
        return;
    }
    auto* clonePopup = layer ? dynamic_cast<HumanInfo*>(layer->getPopupLayer()) : nullptr;
    if (!clonePopup) {
        // No clone to splice: nothing is reserved.
        return;
    }
    // The reservation reads landRequired, a member of the lab, so it has to come before
    // SetHumanJob.
    SpliceRules::reserveLand(landRequired);
    engine::AudioEngine::getInstance().playEffect("extra_05.mp3");
    // The "CloneSpliced" analytics event, with the player's level, is sent
    // here once analytics are built.
    // The clone popup removes the lab: nothing of it is touched after.
    clonePopup->SetHumanJob(spliceOK);
}

// A second tap during the blink stops the running one first, so the tints do not pile up on each
// other. Each round ends on white, so a last tint of zero length puts back the colour that
// showLandLabel stored.
void SpliceInfo::notEnoughTerrainAnimation()
{
    landLabel->stopAllActions();
    engine::Action* blink = engine::Sequence::create(
        engine::Repeat::create(engine::Sequence::create(engine::TintTo::create(kBlinkHalf, 255, 0, 0),
                                                        engine::TintTo::create(kBlinkHalf, 255, 255, 255)),
                               kBlinks),
        engine::TintTo::create(0, landColor.r, landColor.g, landColor.b));
    landLabel->runAction(blink);
}
