/*
 * Answers, step by step, what the tutorial says and does, as plain lookups that the city screen
 * carries out. For a given counter, stepToShow first checks that the step can still be completed,
 * text and entryOf describe the box, and nextOf or doneAt says how to go on from it. Only
 * stepToShow and finish use the game state: the first reads the cells and clones, the second
 * writes the values that end the tutorial. The tables are keyed by the same step numbers, so a
 * change to one step usually touches several of them.
 */
#include "shell/TutorialRules.h"

#include "city/BuildingTypes.h"
#include "city/Terrain.h"
#include "clones/Human.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "state/SharedData.h"
#include "state/Translation.h"

namespace TutorialRules {

namespace {

const char* englishText(int step)
{
    // Steps 14, 17, 18 and 21 have no text here and fall to the null default, which text() turns
    // into an empty string. The English wording itself is what gets passed to the translation, so
    // editing a line also changes what is looked up.
    switch (step) {
    case 1: return "GOOD MORNING MAYOR. YOU MADE IT TO ZENARA! WE HOPE YOU ENJOY REBUILDING THIS PIECE OF HUMANITY.";
    case 2: return "FIRST YOU MUST BUILD RESIDENCES FOR YOUR CLONES TO STAY IN. TAP ON THE FLASHING SQUARE TO GET STARTED.";
    case 3: return "GREAT! A BRAND NEW RESIDENCE IS UNDER CONSTRUCTION. TAP ON THE BUILDING SITE TO SEE THE PROGRESS MADE.";
    case 4: return "CONSTRUCTION REQUIRES TIME, BUT EVERYTHING MOVES FASTER WITH 'ZENIUM'. TRY TO 'SPEED UP' THE BUILDING.";
    case 5: return "EXCELLENT. THE NEW HOMES ARE READY!";
    case 6: return "NOW THAT THEIR HOMES ARE BUILT, NEW 'CLONES' WILL ARRIVE SHORTLY. TAP ON THE 'ARRIVAL CENTER' TO WELCOME THEM.";
    case 7: return "WELCOME TO THE ARRIVAL CENTER! AS THE RESIDENT MECHANIC, THIS IS WHERE I WORK ON NEW 'CLONES'.";
    case 8: return "SOME 'CLONES' ARE ALREADY ON THEIR WAY NOW. LET'S 'SPEED UP' THEIR ARRIVAL.";
    case 9: return "CONGRATULATIONS! YOUR FIRST 'CLONE' HAS ARRIVED! TAP ON THEIR PORTRAIT SO WE CAN FIND SOMETHING FOR THEM TO DO.";
    case 10: return "THESE NEW CLONES ARE BLANK SLATES. WE'LL GENETICALLY PROVIDE THEM WITH A NEW IDENTITY. TAP ON 'SPLICE ME'!";
    case 11: return "THIS IS THE GENE BANK. WE CURRENTLY HAVE SAMPLES ONLY FOR 'MECHANIC' AND 'MAYOR'. MIX THESE TO SEE WHAT YOU GET!";
    case 12: return "GENE SPLICING IS NOW IN PROGRESS.\nLET'S WAIT AND SEE WHAT THE RESULT IS!";
    case 13: return "EUREKA! AN 'ENGINEER' WAS CREATED! AS A REWARD, WE WILL OFTEN SEND YOU NEW BUILDINGS WHEN YOU FIND A NEW JOB.";
    case 15: return "'SPEED UP' THE CONSTRUCTION OF THIS NEW BUILDING TO SEE WHAT IT IS!";
    case 16: return "YOUR 'ZENIUM MINE' IS READY! GO BACK TO THE 'ARRIVAL CENTER' AND PUT OUR EAGER 'ENGINEER' TO WORK!";
    case 19: return "LASTLY, YOU NEED TO ACTIVATE THE BUILDING TO START PRODUCING COINS.";
    case 20: return "TAP ON THE 'MINE' TO START WORK THERE.";
    case 22: return "THAT'S IT! YOUR TRAINING IS COMPLETE! GO FORTH, EXPLORE, AND RECREATE AS MUCH AS YOU CAN ON THIS BOLD JOURNEY.";
    case 23: return "QUICK RECAP: BUILD RESIDENCES TO GET MORE CLONES. GO TO THE ARRIVAL CENTER TO SPLICE NEW CLONES.";
    case 24: return "THERE ARE %s UNIQUE JOBS TO DISCOVER! OUR FUTURE DEPENDS ON IT. NO PRESSURE. BYE!";
    case 101: return "FIRST, TAP ON THE 'ADMINISTRATION' CATEGORY ON THE LEFT, AND THEN SELECT THE 'MAYOR' GENES";
    case 102: return "GREAT. NOW TAP ON THE 'TECHNICAL' CATEGORY ON THE RIGHT, AND THEN SELECT THE 'MECHANIC' GENES";
    case 103: return "YOU FOUND A MATCH! TAP ON THE PINK LIQUID IN THE MIDDLE TO BEGIN THE SPLICING PROCESS.";
    case 121: return "A NEW BUILDING IS NOW ON IT'S WAY. TAP ON THE FLASHING SQUARE FOR US TO BEAM IT DOWN:";
    case 151: return "THE 'ENGINEER' IS READY TO GO! TAP ON HIS PORTRAIT.";
    case 152: return "TAP THE 'ZENIUM MINE' BUTTON TO SEND THE 'ENGINEER' TO WORK THERE!";
    default: return nullptr;
    }
}

// The mine the tutorial placed, wherever it stands now.
const Terrain* tutorialMine(const SharedData& game)
{
    const engine::Array* cells = game.getAllTerrain();
    if (!cells) {
        return nullptr;
    }
    for (engine::Ref* object : *cells) {
        auto* cell = engine::dynamicCast<Terrain>(object);
        // Matches by building type instead of by kMineCell, so a mine that was moved is still
        // found. The first match in list order is returned.
        if (cell && cell->isMainCell() && cell->getType() == building::ZENIUM_MINE) {
            return cell;
        }
    }
    return nullptr;
}

bool hasWorker(const Terrain& cell)
{
    const engine::Dictionary* slots = cell.getHumanSlot();
    // A cell without a slot dictionary counts as having no worker.
    return slots && slots->count() > 0;
}

// A clone with a job and no workplace: the tutorial's engineer before the
// mine takes him.
bool engineerWaits(const SharedData& game)
{
    const engine::Array* clones = game.getAllHuman();
    if (!clones) {
        return false;
    }
    for (engine::Ref* object : *clones) {
        auto* clone = engine::dynamicCast<Human>(object);
        // The profession is only compared with 0, so any clone that has a job but no workplace
        // counts, not just an engineer.
        if (clone && clone->getProfession() != 0 && clone->hasNoLocation(clone->getWorkPlace())) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string text(int step, std::size_t jobCount)
{
    const char* english = englishText(step);
    if (!english) {
        return std::string();
    }
    std::string shown = _(english);
    if (step == 24) {
        // The placeholder is searched for in the translated text, since its place may differ by
        // language. A translation without it is shown unchanged; otherwise a jobCount of 150 gives
        // "THERE ARE 150 UNIQUE JOBS" in English.
        if (const std::size_t at = shown.find("%s"); at != std::string::npos) {
            shown.replace(at, 2, std::to_string(jobCount));
        }
    }
    return shown;
}

bool hasNext(int step)
{
    // These are exactly the steps for which nextOf returns something other than None. Keep the two
    // in line, or a box gets a button that does nothing or an action that no button can reach.
    switch (step) {
    case 1:
    case 7:
    case 11:
    case 13:
    case 19:
    case 21:
    case 22:
    case 23:
    case 24:
        return true;
    default:
        return false;
    }
}

bool hasNarrator(int step) { return step != 11 && step != 12 && !(step >= kFirstSpliceBox && step <= kLastSpliceBox); }

Entry entryOf(int step)
{
    Entry entry;
    // Each case sets only what differs from the defaults in Entry, so an unlisted step is simply
    // added to the screen. A case that sets later also sets delay, which would otherwise stay 0.
    switch (step) {
    case 1:
        entry.save = true;
        break;
    case 2:
        entry.flashSquare = true;
        entry.clearPopupShown = true;
        entry.touchOn = true;
        break;
    case 5:
        // The map waits while the narrator turns to the arrivals; the box
        // after it gives the map back.
        entry.save = true;
        entry.lockTerrain = true;
        entry.later = Later::ShowArrivals;
        entry.delay = 3.0f;
        break;
    case 6:
        entry.save = true;
        entry.clearPopupShown = true;
        entry.flashArrivals = true;
        break;
    case 8:
        // Ends the flashing that step 6 asked for.
        entry.stopArrivalsFlash = true;
        break;
    case 12:
        entry.addedToScreen = false;
        break;
    case 13:
        // The mark set here is cleared again by the entries of steps 15, 16, 17, 19 and 20.
        entry.markPopupShown = true;
        entry.save = true;
        break;
    case 15:
    case 17:
    case 19:
        entry.clearPopupShown = true;
        break;
    case 16:
        entry.save = true;
        entry.later = Later::HandAtArrivals;
        entry.delay = 4.0f;
        entry.flashArrivals = true;
        entry.clearPopupShown = true;
        break;
    case 20:
        entry.save = true;
        entry.clearPopupShown = true;
        entry.later = Later::HandAtMine;
        entry.delay = 4.0f;
        break;
    default:
        break;
    }
    return entry;
}

Next nextOf(int step)
{
    // None also covers the steps that wait for the player to act, such as 2 or 6, and the splicing
    // boxes from 101 on.
    switch (step) {
    case 1:
    case 13:
        return Next::Interactive;
    case 7:
    case 19:
    case 21:
    case 22:
    case 23:
        return Next::ShowNext;
    case 11:
        return Next::RemoveOverlay;
    case 24:
        return Next::Finish;
    default:
        return Next::None;
    }
}

Done doneAt(int counter)
{
    // Counters 17 and 18 have no text of their own, so the ordinary next box would be empty there;
    // the engineer's boxes are named instead.
    switch (counter) {
    case 17:
        return Done::EngineerReady;
    case 18:
        return Done::MineButton;
    default:
        return Done::NextBox;
    }
}

// Each counter listed here needs a position in delayedHand, or the hand that is due would have
// nowhere to go.
bool handFollows(int counter) { return counter == 5 || counter == 9 || counter == 10; }

std::optional<engine::Point> delayedHand(int counter, const engine::Point& centre)
{
    // The offsets are added to the centre, so with a centre of (240, 160) counter 10 puts the hand
    // at (160, 80).
    switch (counter) {
    case 5: return centre + engine::Point(0, -190);
    case 9: return centre + engine::Point(0, -150);
    case 10: return centre + engine::Point(-80, -80);
    case 11: return centre + engine::Point(0, -30);
    case 17: return centre + engine::Point(0, -170);
    case 18: return centre + engine::Point(-80, -80);
    default: return std::nullopt;
    }
}

int stepToShow(int counter, const SharedData& game)
{
    // From the mine's completion on, every step needs the mine; putting the
    // engineer to work needs him waiting, and starting work needs a worker.
    // With either gone nothing could answer the box, so the training ends.
    if (counter >= 16 && counter < kClosingStep) {
        // Looked up afresh on each call, because the player may have changed the city since the
        // last box.
        const Terrain* mine = tutorialMine(game);
        if (!mine) {
            return kClosingStep;
        }
        // Up to 19 either state will do, a clone still waiting or one already in the mine, since
        // the assignment happens within these steps. At counter 18 with a mine but neither of
        // them, the result is 22.
        if (counter <= 19 && !engineerWaits(game) && !hasWorker(*mine)) {
            return kClosingStep;
        }
        // From 20 on a waiting clone is no longer enough: starting work needs somebody in the
        // mine's slots.
        if (counter >= 20 && !hasWorker(*mine)) {
            return kClosingStep;
        }
    }
    // Counters below 16, from 22 on, and kDone come back unchanged. The stored counter is not
    // written here, so the caller has to act on the returned step.
    return counter;
}

void finish(SharedData& game)
{
    game.setTutorialBOOL(false);
    game.setTutorialCount(kDone);
    // Sets the balance instead of adding to it, so 3 or 40 left over both become 25. There is no
    // check that the tutorial is running, so a call at any other time would overwrite the player's
    // balance too.
    game.setBux(25);
    game.setEmergencyNewsTime(0);
}

} // namespace TutorialRules
