#include "Explorer.h"

#include "CitySummary.h"
#include "DesktopOverlay.h"
#include "SceneQuery.h"

#include "clones/GalleryMenu.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/DialogBox.h"
#include "ui/DropdownUI.h"
#include "shell/MainGameScene.h"
#include "shell/NorvellisTerms.h"
#include "ui/PopupUIBase.h"
#include "ui/ProgressHUD.h"
#include "state/SharedData.h"
#include "state/Translation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>

namespace app {

namespace {

constexpr float kWidth = 320;
constexpr float kHeight = 480;
// The exit statuses of a script run: a file not written, a scene not as expected.
constexpr int kWriteFailed = 1;
constexpr int kCheckFailed = 3;
// Tries at closing what is open over the city before it is taken as it stands.
constexpr int kPatientTries = 40;

// What lies over a screen and answers for it while it is up.
bool isOverlay(const engine::Node* node)
{
    return dynamic_cast<const PopupUIBase*>(node) || dynamic_cast<const DropdownUI*>(node) ||
           dynamic_cast<const GalleryMenu*>(node) || dynamic_cast<const AlertView*>(node) ||
           dynamic_cast<const DialogBox*>(node) || dynamic_cast<const ActionSheet*>(node) ||
           dynamic_cast<const NorvellisTerms*>(node) || dynamic_cast<const DesktopOverlay*>(node) ||
           dynamic_cast<const ProgressHUD*>(node);
}

// Visible overlays in draw order: a node's children of negative z, the
// node, its other children.
void overlaysOf(const engine::Node* node, std::vector<const engine::Node*>& out)
{
    if (!node->isVisible()) {
        return;
    }
    const auto& children = node->getChildren();
    auto firstAbove =
        std::find_if(children.begin(), children.end(), [](const engine::Node* c) { return c->getZOrder() >= 0; });
    for (auto it = children.begin(); it != firstAbove; ++it) {
        overlaysOf(*it, out);
    }
    if (isOverlay(node)) {
        out.push_back(node);
    }
    for (auto it = firstAbove; it != children.end(); ++it) {
        overlaysOf(*it, out);
    }
}

const engine::Scene* runningScene()
{
    return engine::Director::getInstance()->getRunningScene();
}

// Answers that close what is open without changing the city, tried on the
// way back to it; and what takes the loading screen to the city. All in the
// language the player picked.
std::vector<std::string> translated(std::initializer_list<const char*> texts)
{
    std::vector<std::string> out;
    for (const char* text : texts) {
        out.push_back(_(text));
    }
    return out;
}

std::vector<std::string> closingAnswers()
{
    return translated({"NO", "CANCEL", "Cancel", "CLOSE", "OK", "No"});
}

std::vector<std::string> onwardAnswers()
{
    return translated({"CONTINUE", "OK", "YES", "ACCEPT", "ENGLISH"});
}

// Leaving the game ends the run before its end (a player's quit is the
// script's own): while one of these asks, the explorer answers it with the
// back key, which stays.
bool asksToLeave(const SceneQuery& query)
{
    for (const std::string& question : translated({"Exit Glimmerfolk?", "ARE YOU SURE YOU WANT TO EXIT GLIMMERFOLK?"})) {
        if (query.showsText(question)) {
            return true;
        }
    }
    return false;
}

bool mayTap(const SceneQuery::Target& target)
{
    return target.shows != _("Exit");
}

// The middle of the part of a box on the screen: where a finger lands on
// something half off it.
engine::Point visibleCentre(const engine::Rect& box)
{
    const float left = std::max(box.getMinX(), 0.0f), right = std::min(box.getMaxX(), kWidth);
    const float bottom = std::max(box.getMinY(), 0.0f), top = std::min(box.getMaxY(), kHeight);
    return {(left + std::max(left, right)) / 2, (bottom + std::max(bottom, top)) / 2};
}

bool isInside(const engine::Node* node, const engine::Node* holder)
{
    for (; node; node = node->getParent()) {
        if (node == holder) {
            return true;
        }
    }
    return false;
}

// The taps the explorer picks from: what the topmost popup, banner or dialog
// shows, as that takes the touches while it is up (now and then anything).
std::vector<SceneQuery::Target> targetsOf(const engine::Scene* scene, const SceneQuery& query, bool anything)
{
    std::vector<SceneQuery::Target> all = query.tappables();
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& t) { return !mayTap(t); }), all.end());
    std::vector<const engine::Node*> overlays;
    if (scene) {
        overlaysOf(scene, overlays);
    }
    if (anything || overlays.empty()) {
        return all;
    }
    std::vector<SceneQuery::Target> top;
    for (const auto& t : all) {
        if (isInside(t.match.node, overlays.back())) {
            top.push_back(t);
        }
    }
    return top.empty() ? all : top;
}

// The topmost target showing one of `answers` (an alert's OK before the
// CONTINUE under it), or null.
const SceneQuery::Target* topmostAnswer(const std::vector<SceneQuery::Target>& targets,
                                        const std::vector<std::string>& answers)
{
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (it->kind != SceneQuery::Target::Kind::Sprite &&
            std::find(answers.begin(), answers.end(), it->shows) != answers.end()) {
            return &*it;
        }
    }
    return nullptr;
}

} // namespace

Explorer::Explorer(std::uint64_t seed, int steps, std::string file, int line)
    : random_(seed), steps_(steps), file_(std::move(file)), line_(line), log_(file_ + ".log", std::ios::trunc)
{
    if (!log_) {
        fail(kWriteFailed, "could not write " + file_ + ".log");
    }
}

std::string Explorer::screenOf(const engine::Node* scene)
{
    if (!scene) {
        return "none";
    }
    if (dynamic_cast<const engine::TransitionScene*>(scene)) {
        return "transition";
    }
    std::string out = SceneQuery::className(scene);
    if (out == "engine::Scene") {
        // A scene made for one screen (the loading screen) is named by it.
        for (const engine::Node* child : scene->getChildren()) {
            if (dynamic_cast<const Quillmarsh::BackButtonHandlerLayer*>(child)) {
                out = SceneQuery::className(child);
                break;
            }
        }
    }
    std::vector<const engine::Node*> overlays;
    overlaysOf(scene, overlays);
    for (const engine::Node* o : overlays) {
        out += " / " + SceneQuery::className(o);
    }
    return out;
}

ScriptCommand Explorer::command(ScriptCommand::Kind kind) const
{
    ScriptCommand c;
    c.kind = kind;
    c.at = now_;
    c.line = line_;
    return c;
}

ScriptCommand Explorer::tapOn(const SceneQuery::Target& target) const
{
    const engine::Point at = visibleCentre(target.match.box);
    return tapAt(at.x, at.y);
}

ScriptCommand Explorer::tapAt(float x, float y) const
{
    ScriptCommand c = command(ScriptCommand::Kind::Tap);
    c.x1 = x;
    c.y1 = y;
    return c;
}

double Explorer::someTime(double loSeconds, double hiSeconds)
{
    return std::exp(uniform(std::log(loSeconds), std::log(hiSeconds)));
}

std::vector<ScriptCommand> Explorer::next(double now)
{
    now_ = now;
    if (finished_ || now + 1e-9 < readyAt_) {
        return {};
    }
    if (foregroundDue_) {
        foregroundDue_ = false;
        readyAt_ = now + uniform(0.5, 2.0);
        return {command(ScriptCommand::Kind::Foreground)};
    }
    const std::string screen = screenOf(runningScene());
    ++screens_[screen];
    Step s;
    if (step_ < steps_) {
        s = explore();
        log_ << "step " << step_ << " at " << now << " on " << screen << ": " << s.what << std::endl; // kept if it crashes
        ++step_;
    } else {
        s = windDown(screen);
        if (finished_) {
            return {};
        }
        log_ << "back " << windDownTries_ << " at " << now << " on " << screen << ": " << s.what << std::endl;
    }
    double busy = 0;
    for (const ScriptCommand& c : s.commands) {
        busy = std::max(busy, c.duration);
    }
    readyAt_ = now + busy + s.frames;
    return s.commands;
}

Explorer::Step Explorer::explore()
{
    using Kind = ScriptCommand::Kind;
    Step s;
    s.frames = uniform(0.05, 1.2);
    const engine::Scene* scene = runningScene();
    const bool inCity = dynamic_cast<const MainGameScene*>(scene) != nullptr;
    const double pick = uniform(0, 1);
    const SceneQuery query(scene);
    if (asksToLeave(query)) {
        s.commands.push_back(command(Kind::KeyBack));
        s.what = "key back (stays)";
        return s;
    }
    std::vector<SceneQuery::Target> all = targetsOf(scene, query, uniform(0, 1) < 0.15);
    // Off the city a player mostly moves on, or the run would spend itself
    // on the loading screen.
    if (!inCity && uniform(0, 1) < 0.5) {
        if (const SceneQuery::Target* onward = topmostAnswer(all, onwardAnswers())) {
            s.commands.push_back(tapOn(*onward));
            s.what = "tap \"" + onward->shows + "\" (onward)";
            return s;
        }
    }
    if (pick < 0.6) {
        // Buttons most, labels and pictures less: a city shows hundreds of
        // pictures and a handful of buttons.
        std::vector<SceneQuery::Target> items, labels, sprites;
        for (const auto& t : all) {
            (t.kind == SceneQuery::Target::Kind::Item    ? items
             : t.kind == SceneQuery::Target::Kind::Label ? labels
                                                         : sprites)
                .push_back(t);
        }
        const double kind = uniform(0, 1);
        std::vector<SceneQuery::Target>* from = kind < 0.65 ? &items : kind < 0.85 ? &labels : &sprites;
        for (auto* fallback : {&items, &labels, &sprites}) {
            if (from->empty()) {
                from = fallback;
            }
        }
        if (!from->empty()) {
            // Each thing shown counts once however many times it shows (a
            // city's hundred trees are one), and the less it was tapped
            // before, the likelier it is: the run goes deeper into screens
            // behind buttons it has not tried, not round the same ones.
            std::map<std::string, std::vector<const SceneQuery::Target*>> byLook;
            for (const SceneQuery::Target& t : *from) {
                byLook[t.shows].push_back(&t);
            }
            const auto weight = [this](const std::string& shows) { return 1.0 / (1 + tapped_[shows]); };
            double total = 0;
            for (const auto& entry : byLook) {
                total += weight(entry.first);
            }
            double left = uniform(0, total);
            auto look = byLook.begin();
            while (std::next(look) != byLook.end() && (left -= weight(look->first)) >= 0) {
                ++look;
            }
            ++tapped_[look->first];
            const SceneQuery::Target& t =
                *look->second[static_cast<std::size_t>(uniform(0, 1) * look->second.size()) % look->second.size()];
            const engine::Point centre = visibleCentre(t.match.box);
            s.commands.push_back(tapAt(centre.x, centre.y));
            const char* kindName = t.kind == SceneQuery::Target::Kind::Item    ? "item"
                                   : t.kind == SceneQuery::Target::Kind::Label ? "label"
                                                                               : "picture";
            char where[64];
            std::snprintf(where, sizeof where, " at %.0f %.0f", centre.x, centre.y);
            s.what = std::string("tap ") + kindName + " \"" + t.shows + "\"" + where;
            return s;
        }
    }
    if (pick < 0.68) {
        const float x = static_cast<float>(uniform(0, kWidth));
        const float y = static_cast<float>(uniform(0, kHeight));
        s.commands.push_back(tapAt(x, y));
        char what[64];
        std::snprintf(what, sizeof what, "tap %.0f %.0f", x, y);
        s.what = what;
    } else if (pick < 0.76) {
        // Pans that drift back towards where the city started, so the
        // ground stays under the fingers.
        ScriptCommand c = command(Kind::Drag);
        c.x1 = static_cast<float>(uniform(40, 280));
        c.y1 = static_cast<float>(uniform(60, 420));
        const float dx = static_cast<float>(uniform(-80, 80)) - panX_ * 0.5f;
        const float dy = static_cast<float>(uniform(-80, 80)) - panY_ * 0.5f;
        if (inCity) {
            panX_ += dx;
            panY_ += dy;
        }
        c.x2 = c.x1 + dx;
        c.y2 = c.y1 + dy;
        c.duration = uniform(0.05, 0.6);
        s.commands.push_back(c);
        char what[96];
        std::snprintf(what, sizeof what, "drag %.0f %.0f to %.0f %.0f", c.x1, c.y1, c.x2, c.y2);
        s.what = what;
    } else if (pick < 0.80) {
        ScriptCommand c = command(Kind::Pinch);
        c.x1 = static_cast<float>(uniform(100, 220));
        c.y1 = static_cast<float>(uniform(160, 320));
        c.scale = static_cast<float>(someTime(0.5, 2.0));
        c.duration = uniform(0.1, 0.4);
        s.commands.push_back(c);
        char what[64];
        std::snprintf(what, sizeof what, "pinch %.2f", c.scale);
        s.what = what;
    } else if (pick < 0.87) {
        s.commands.push_back(command(Kind::KeyBack));
        s.what = "key back";
    } else if (pick < 0.90) {
        // Away for a while: the game goes to the background, the clock runs
        // on, and it comes back a moment later.
        const double away = someTime(60, 8 * 3600);
        s.commands.push_back(command(Kind::Background));
        engine::Clock::instance().advance(away);
        foregroundDue_ = true;
        s.frames = uniform(0.0, 0.5);
        char what[64];
        std::snprintf(what, sizeof what, "background, %.0f s away, foreground", away);
        s.what = what;
    } else if (pick < 0.95) {
        // The clock runs on while the game is up (a phone asleep on it).
        const double by = someTime(60, 6 * 3600);
        engine::Clock::instance().advance(by);
        char what[64];
        std::snprintf(what, sizeof what, "clock on by %.0f s", by);
        s.what = what;
    } else {
        s.frames = uniform(1, 20);
        char what[64];
        std::snprintf(what, sizeof what, "wait %.1f s", s.frames);
        s.what = what;
    }
    return s;
}

Explorer::Step Explorer::windDown(const std::string& screen)
{
    using Kind = ScriptCommand::Kind;
    Step s;
    s.frames = 1.0;
    const engine::Scene* scene = runningScene();
    const bool inCity = dynamic_cast<const MainGameScene*>(scene) != nullptr;
    // Some banners stay until the player does what they ask (a building
    // that arrived waits for a free place): after a while the city is
    // taken as it stands, with them.
    if (inCity && (screen == SceneQuery::className(scene) || windDownTries_ >= kPatientTries)) {
        finish(screen);
        return s;
    }
    if (++windDownTries_ > 2 * kPatientTries) {
        std::string texts;
        for (const std::string& text : SceneQuery(scene).visibleTexts()) {
            texts += (texts.empty() ? "\"" : ", \"") + text + "\"";
        }
        // The tree of the screen it was stuck on, for whoever looks into it.
        std::ofstream(file_ + ".json", std::ios::trunc) << SceneQuery(scene).toJson();
        fail(kCheckFailed, "could not get back to the city with nothing over it; on " + screen + ", showing " + texts +
                               " (its tree in " + file_ + ".json)");
        return s;
    }
    SceneQuery query(scene);
    const std::vector<std::string> answers = inCity ? closingAnswers() : onwardAnswers();
    // Back first, then an answer that closes, now and then anything.
    if ((inCity && windDownTries_ % 3 == 1) || asksToLeave(query)) {
        s.commands.push_back(command(Kind::KeyBack));
        s.what = "key back";
        return s;
    }
    std::vector<SceneQuery::Target> all = targetsOf(scene, query, false);
    if (const SceneQuery::Target* answer = topmostAnswer(all, answers)) {
        s.commands.push_back(tapOn(*answer));
        s.what = "tap \"" + answer->shows + "\"";
        return s;
    }
    all.erase(std::remove_if(all.begin(), all.end(),
                             [](const auto& t) { return t.kind != SceneQuery::Target::Kind::Item; }),
              all.end());
    if (!all.empty() && windDownTries_ % 3 == 0) {
        const SceneQuery::Target& t = all[static_cast<std::size_t>(uniform(0, 1) * all.size()) % all.size()];
        s.commands.push_back(tapOn(t));
        s.what = "tap item \"" + t.shows + "\"";
    } else if (inCity && windDownTries_ % 3 == 2) {
        // Some banners wait for a place on the map (a building being placed).
        const float x = static_cast<float>(uniform(100, 220));
        const float y = static_cast<float>(uniform(150, 330));
        s.commands.push_back(tapAt(x, y));
        char what[64];
        std::snprintf(what, sizeof what, "tap %.0f %.0f", x, y);
        s.what = what;
    } else if (inCity) {
        s.commands.push_back(command(Kind::KeyBack));
        s.what = "key back";
    } else {
        s.what = "wait";
    }
    return s;
}

void Explorer::logScreens()
{
    log_ << "screens " << screens_.size() << "\n";
    for (const auto& [name, count] : screens_) {
        log_ << "screen " << count << " " << name << "\n";
    }
}

void Explorer::finish(const std::string& screen)
{
    finished_ = true;
    log_ << "end at " << now_ << " on " << screen << "\n";
    logScreens();
    log_.close();
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << citySummary(*SharedData::getInstance());
    out.close();
    if (!out) {
        fail(kWriteFailed, "could not write " + file_);
    }
}

void Explorer::fail(int status, const std::string& what)
{
    if (error_.empty()) {
        error_ = what;
        failureStatus_ = status;
    }
    finished_ = true;
    if (log_.is_open()) {
        log_ << "failed: " << what << "\n";
        logScreens();
        log_.close();
    }
}

} // namespace app
