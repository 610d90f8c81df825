/*
 * Turns timed commands into touches, key presses, lifecycle events, screenshots and scene dumps,
 * driven by one update per frame. Each update first writes the dumps owed from the previous one,
 * then moves running gestures, then lets an explorer play, and last starts the commands that are
 * due. Instant commands finish inside start, while drags and pinches stay in gestures_ until
 * advance reports their end. Any failure goes through fail, which sets the same finished_ flag as
 * a quit, and later updates then return at once.
 */
#include "ScriptPlayer.h"

#include "SceneQuery.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"

#include <algorithm>

namespace app {

namespace {

engine::TouchDispatcher& touches()
{
    return engine::Director::getInstance()->getTouchDispatcher();
}

// "A", "B" and "C", or "none".
std::string quotedList(const std::vector<std::string>& values)
{
    std::string out;
    for (const std::string& v : values) {
        out += (out.empty() ? "\"" : ", \"") + v + "\"";
    }
    return out.empty() ? "none" : out;
}

// Finger positions of a gesture after the fraction `t` (0..1) of its run.
std::vector<engine::Point> fingersAt(const ScriptCommand& c, float t)
{
    if (c.kind == ScriptCommand::Kind::Drag) {
        return {{c.x1 + (c.x2 - c.x1) * t, c.y1 + (c.y2 - c.y1) * t}};
    }
    // The spread runs linearly from the start radius to that radius times the scale: with scale 2,
    // halfway through, 80 * 1.5 puts each finger 120 points from the centre.
    float r = ScriptPlayer::kPinchRadius * (1.0f + (c.scale - 1.0f) * t);
    return {{c.x1 - r, c.y1}, {c.x1 + r, c.y1}};
}

} // namespace

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, ScreenshotFn screenshot)
    : commands_(std::move(commands)), screenshot_(std::move(screenshot))
{
}

void ScriptPlayer::update(double now)
{
    if (finished_) {
        return;
    }
    // The frame a check pictured is the one just drawn: its tree now.
    std::vector<ScriptCommand> dumps;
    // Swapped into a local list, so a check started later in this update waits for the next one,
    // after its frame is drawn.
    dumps.swap(pendingDumps_);
    for (const ScriptCommand& c : dumps) {
        writeDump(c, c.file + ".json");
        if (finished_) {
            return;
        }
    }
    // Gestures already under way move first, so a new one starts from a
    // settled screen.
    for (auto it = gestures_.begin(); it != gestures_.end();) {
        it = advance(*it, now) ? gestures_.erase(it) : it + 1;
    }
    // The explorer is asked for more only when no finger is moving, so its gestures never overlap
    // earlier ones.
    if (explorer_ && gestures_.empty()) {
        for (const ScriptCommand& c : explorer_->next(now)) {
            start(c);
        }
    }
    if (explorer_ && explorer_->finished()) {
        if (!explorer_->error().empty()) {
            // next_ already points past the explore, and no later command starts while explorer_
            // is set, so next_ - 1 is the explore's own line.
            fail(commands_[next_ - 1], explorer_->failureStatus(), "explore: " + explorer_->error());
        }
        explorer_.reset();
    }
    // The tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to just under
    // 1, and a command at 1 still runs on that frame.
    while (!finished_ && !explorer_ && next_ < commands_.size() && commands_[next_].at <= now + 1e-9) {
        start(commands_[next_++]);
    }
}

void ScriptPlayer::start(const ScriptCommand& c)
{
    using Kind = ScriptCommand::Kind;
    auto* director = engine::Director::getInstance();
    switch (c.kind) {
    case Kind::Tap:
        tap(c.x1, c.y1);
        break;
    case Kind::Drag:
    case Kind::Pinch: {
        Gesture g{c, {}};
        auto points = fingersAt(c, 0);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // ids[i] belongs to points[i]. fingersAt keeps the same count and order for a given
            // command, so each finger keeps its id until it lifts.
            g.ids.push_back(nextTouchId_++);
        }
        touches().touchesBegan(g.ids, points);
        // A gesture of zero duration is done here and is never stored; a longer one stays at its
        // start point until the next update.
        if (!advance(g, c.at)) {
            gestures_.push_back(g);
        }
        break;
    }
    case Kind::KeyBack:
        director->getKeypadDispatcher().backKeyPressed();
        break;
    case Kind::Background:
        director->sendLifecycleEvent(engine::Director::LifecycleEvent::DidEnterBackground);
        break;
    case Kind::Foreground:
        director->sendLifecycleEvent(engine::Director::LifecycleEvent::WillEnterForeground);
        break;
    case Kind::Screenshot:
        // Without a screenshot function the command fails just as a failed write does.
        if (!screenshot_ || !screenshot_(c.file)) {
            fail(c, kWriteFailed, "could not write screenshot " + c.file);
        }
        break;
    case Kind::Check:
        if (!screenshot_ || !screenshot_(c.file + ".png")) {
            fail(c, kWriteFailed, "could not write screenshot " + c.file + ".png");
        } else {
            pendingDumps_.push_back(c);
        }
        break;
    case Kind::TapText:
    case Kind::TapFrame:
    case Kind::ExpectText:
    case Kind::Dump:
        runSceneCommand(c);
        break;
    case Kind::Explore:
        explorer_ = std::make_unique<Explorer>(seed_, c.steps, c.file, c.line);
        break;
    case Kind::Quit:
        finished_ = true;
        break;
    case Kind::KeyEnter:
        director->getKeypadDispatcher().enterKeyPressed();
        break;
    case Kind::TypeText:
        if (!director->getKeypadDispatcher().dispatchText(c.text)) {
            fail(c, kCheckFailed, "type \"" + c.text + "\": nothing on the screen takes typing");
        }
        break;
    }
}

void ScriptPlayer::tap(float x, float y)
{
    // Both touches share one fresh id, and no frame passes between press and release.
    int id = nextTouchId_++;
    touches().touchesBegan({id}, {{x, y}});
    touches().touchesEnded({id}, {{x, y}});
}

void ScriptPlayer::runSceneCommand(const ScriptCommand& c)
{
    using Kind = ScriptCommand::Kind;
    const engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    SceneQuery query(scene);
    switch (c.kind) {
    case Kind::TapText:
    case Kind::TapFrame: {
        bool byText = c.kind == Kind::TapText;
        if (auto match = byText ? query.findTappableText(c.text) : query.findTappableFrame(c.text)) {
            tap(match->centre().x, match->centre().y);
        } else {
            fail(c, kCheckFailed,
                 std::string(byText ? "tap-text" : "tap-frame") + " \"" + c.text + "\": no visible touchable item or " +
                     (byText ? "label shows it; visible texts: " + quotedList(query.visibleTexts())
                             : "sprite shows it; visible frames: " + quotedList(query.visibleFrames())));
        }
        break;
    }
    case Kind::ExpectText:
        if (!query.showsText(c.text)) {
            fail(c, kCheckFailed,
                 "expect-text \"" + c.text + "\": no visible label shows it; visible texts: " +
                     quotedList(query.visibleTexts()));
        }
        break;
    case Kind::Dump:
        writeDump(c, c.file);
        break;
    default:
        break;
    }
}

void ScriptPlayer::writeDump(const ScriptCommand& c, const std::string& file)
{
    // Whole or not at all: a test reading a cut dump would fail far from here.
    if (!engine::FileUtils::writeFileAtomically(
            file, SceneQuery(engine::Director::getInstance()->getRunningScene()).toJson())) {
        fail(c, kWriteFailed, "could not write dump " + file);
    }
}

void ScriptPlayer::fail(const ScriptCommand& c, int status, const std::string& what)
{
    // The line prefix keeps error_ from being empty, which is what failed() tests.
    error_ = "line " + std::to_string(c.line) + ": " + what;
    failureStatus_ = status;
    finished_ = true;
}

bool ScriptPlayer::advance(Gesture& g, double now)
{
    const ScriptCommand& c = g.command;
    // Zero duration counts as complete, which also avoids dividing by zero. A drag at 2 lasting 4
    // seconds has t = 0.25 at time 3.
    double t = c.duration > 0 ? (now - c.at) / c.duration : 1.0;
    bool done = t >= 1.0 - 1e-9;
    // A frame may land past the end, so the clamp stops the fingers exactly on their final points.
    auto points = fingersAt(c, static_cast<float>(std::clamp(t, 0.0, 1.0)));
    // At the start time the fingers are already in place from touchesBegan, but an instant gesture
    // still needs its move to the end before lifting.
    if (now > c.at || done) {
        touches().touchesMoved(g.ids, points);
    }
    if (done) {
        touches().touchesEnded(g.ids, points);
    }
    return done;
}

} // namespace app
