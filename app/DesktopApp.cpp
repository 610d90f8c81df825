#include "DesktopApp.h"

#include "DemoScene.h"
#include "DesktopDialogs.h"
#include "DesktopLogin.h"
#include "Script.h"
#include "ScriptPlayer.h"

#include "online/ServerSaveSystem.h"
#include "progression/SpecialEventInfo.h"
#include "shell/GameApplication.h"
#include "state/Constants.h"
#include "shell/GameLayer.h"
#include "shell/NotificationMenu.h"
#include "state/Utilities.h"

#include "engine/backends/sdl/SdlAudio.h"
#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/backends/sdl/SdlRenderer.h"
#include "engine/backends/sdl/SdlTextRasterizer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/SilentAudio.h"
#include "engine/services/UserDefault.h"
#include "platform/Host.h"
#include "platform/desktop/DesktopHost.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// A frame longer than this (a breakpoint, a suspended laptop) counts as
// this long, so timers don't leap ahead.
constexpr double kMaxFrame = 0.25;

// The engine demo, shown instead of the game with --demo.
class DemoApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        auto* director = engine::Director::getInstance();
        director->setAnimationInterval(kFrame);
        director->runWithScene(DemoScene::create());
        return true;
    }
    void applicationDidEnterBackground() override { engine::AudioEngine::getInstance().pauseAllEffects(); }
    void applicationWillEnterForeground() override { engine::AudioEngine::getInstance().resumeAllEffects(); }
};

std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

} // namespace

std::string resolveResourcesDir(const std::string& option, const std::string& executablePath)
{
    std::error_code ec;
    if (!option.empty()) {
        return fs::is_directory(option, ec) ? fs::absolute(option, ec).string() : std::string();
    }
    fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    for (fs::path candidate : {exe.parent_path().parent_path() / "Resources", exe.parent_path() / "Resources"}) {
        if (fs::is_directory(candidate, ec)) {
            return candidate.string();
        }
    }
    return {};
}

int runCommandLine(const std::vector<std::string>& args, const std::string& executablePath)
{
    AppOptions options;
    try {
        options = parseOptions(args);
    } catch (const OptionsError& e) {
        std::fprintf(stderr, "glimmerfolk: %s\n", e.what());
        return exit_status::kBadInput;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    return runDesktopApp(options, executablePath);
}

int runDesktopApp(const AppOptions& options, const std::string& executablePath)
{
    std::string resources = resolveResourcesDir(options.resourcesDir, executablePath);
    if (resources.empty()) {
        std::fprintf(stderr, "glimmerfolk: resource folder not found: %s\n",
                     options.resourcesDir.empty() ? "(none beside the executable; pass --resources DIR)"
                                                  : options.resourcesDir.c_str());
        return exit_status::kBadInput;
    }
    std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!fs::is_directory(dataDir, ec)) {
        std::fprintf(stderr, "glimmerfolk: cannot create the data folder %s\n", dataDir.c_str());
        return exit_status::kBadInput;
    }

    std::vector<ScriptCommand> script;
    if (!options.scriptFile.empty()) {
        try {
            script = parseScript(readScriptFile(options.scriptFile));
        } catch (const std::runtime_error& e) { // ScriptFileError, ScriptError
            std::fprintf(stderr, "glimmerfolk: %s: %s\n", options.scriptFile.c_str(), e.what());
            return exit_status::kBadInput;
        }
    } else if (options.headless) {
        std::fprintf(stderr, "glimmerfolk: --headless needs --script FILE (it has no window to close)\n");
        return exit_status::kBadInput;
    } else if (options.tutorialDone) {
        std::fprintf(stderr, "glimmerfolk: --tutorial-done needs --script FILE (a player's city takes the tutorial)\n");
        return exit_status::kBadInput;
    }
    GameLayer::setStarterCityTrained(options.tutorialDone);

    // Time and chance first: everything after may read them.
    engine::Clock& clock = engine::Clock::instance();
    if (options.headless || options.clockEpoch) {
        // Virtual time: the Director advances it by each frame's dt.
        clock.useVirtualTime(options.clockEpoch ? *options.clockEpoch : clock.now());
    }
    if (options.seed) {
        engine::Random::instance().seed(*options.seed);
    }

    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoot(withSlash(resources));
    files.setWritablePath(withSlash(fs::absolute(dataDir, ec).string()));
    files.addSearchPath("Translations");

    platform::DesktopHost host;
    platform::Host::setCurrent(&host);
    auto* director = engine::Director::getInstance();
    bool gameAskedToExit = false;
    host.setExitHandler([director, &gameAskedToExit] {
        gameAskedToExit = true;
        director->end();
    });
    installDesktopDialogs(host);
    // The cloud road: the named server's accounts answer the log-in.
    ServerSaveSystem::useServer(options.server);
    if (constants::cloudServerNamed()) {
        installDesktopLogin(host);
        // The event cards' SIGN IN and the settings' ONLINE row log in
        // through it too.
        SpecialEventInfo::setLogIn([](fbDelegate* receiver) { ServerSaveSystem::instance()->logInFB(receiver); });
        NotificationMenu::OnlinePlay online;
        online.enabled = [] { return constants::cloudServerNamed(); };
        online.logIn = [](NotificationMenu* screen) {
            if (ServerSaveSystem::hasConnectivityWithFailDisplay()) {
                ServerSaveSystem::instance()->logInFB(screen);
            }
        };
        online.logOut = [] { ServerSaveSystem::instance()->logOutFB(true); };
        NotificationMenu::setOnlinePlay(std::move(online));
    }

    // The window, or an off-screen picture of the same size; pictures and
    // text through SDL's image and font libraries in both.
    engine::SdlPlatform sdl;
    std::string error;
    bool begun = false;
    if (options.headless) {
        begun = sdl.beginOffscreen(options.windowWidth, options.windowHeight, &error);
    } else {
        engine::SdlWindow::Options wo;
        wo.width = options.windowWidth;
        wo.height = options.windowHeight;
        begun = sdl.beginWindow(wo, &error);
    }
    if (!begun) {
        std::fprintf(stderr, "glimmerfolk: %s\n", error.c_str());
        platform::Host::setCurrent(nullptr);
        return exit_status::kWriteFailed;
    }
    const bool sdlVideo = !options.headless;
    engine::SdlRenderer* renderer = sdl.getRenderer();
    engine::ImageCodec::setInstance(std::make_unique<engine::SdlImageCodec>());
    // A window shows the sheets soon: they decode on workers while the
    // loading screen waits. Headless, only a screenshot (or a script's look
    // at a picture) wants pixels, and most runs take few or none.
    const auto decodingBefore = engine::TextureCache::getDecoding();
    engine::TextureCache::setDecoding(sdlVideo ? engine::TextureCache::Decoding::InBackground
                                               : engine::TextureCache::Decoding::OnFirstUse);
    engine::TextRenderer::getInstance().setRasterizer(std::make_unique<engine::SdlTextRasterizer>());
    if (sdlVideo) {
        engine::AudioEngine::setInstance(std::make_unique<engine::SdlAudio>());
    } else {
        engine::AudioEngine::setInstance(std::make_unique<engine::SilentAudio>());
    }
    director->setDesignResolutionSize(320, 480);

    std::vector<std::string> pendingShots;
    ScriptPlayer player(std::move(script), [&](const std::string& file) {
        pendingShots.push_back(file);
        return true;
    });
    player.setSeed(options.seed.value_or(1));
    bool scripted = !options.scriptFile.empty();

    DemoApplication demo;
    std::unique_ptr<GameApplication> game;
    if (options.demo) {
        director->setApplication(&demo);
    } else {
        game = std::make_unique<GameApplication>();
        game->setSeedAtLaunch(!options.seed);
        director->setApplication(game.get());
    }
    director->sendLifecycleEvent(engine::Director::LifecycleEvent::Launched);

    int status = 0;
    double elapsed = 0;
    auto last = std::chrono::steady_clock::now();
    while (!director->isEnded()) {
        double dt = kFrame;
        if (sdlVideo) {
            if (!sdl.pumpEvents()) {
                break;
            }
            auto now = std::chrono::steady_clock::now();
            dt = std::min(std::chrono::duration<double>(now - last).count(), kMaxFrame);
            last = now;
        }
        if (options.headless && (engine::HttpClient::getInstance().pendingCount() > 0 ||
                                 ServerSaveSystem::instance()->isSaving())) {
            // Headless time is virtual: the game waits for the server's
            // answer as a player waits for it, frames without time passing,
            // bounded by each request's time-out.
            director->step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (scripted) {
            player.update(elapsed);
            if (player.finished()) {
                break;
            }
        }
        if (!sdlVideo) {
            // Headless, a frame is drawn only when it is to be pictured:
            // drawing is nearly all a frame costs, and nobody sees the rest.
            director->setRenderer(pendingShots.empty() ? nullptr : renderer);
        }
        director->step(dt);
        elapsed += dt;
        for (const std::string& file : pendingShots) {
            if (!renderer->saveScreenshot(file)) {
                std::fprintf(stderr, "glimmerfolk: cannot write screenshot %s\n", file.c_str());
                status = exit_status::kWriteFailed;
                director->end();
            }
        }
        pendingShots.clear();
        if (scripted && options.headless && player.idle()) {
            break; // the script ran out without a quit: nothing more can happen
        }
        if (sdlVideo) {
            double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count();
            if (spent < kFrame) {
                std::this_thread::sleep_for(std::chrono::duration<double>(kFrame - spent));
            }
        }
    }
    if (player.failed()) {
        std::fprintf(stderr, "glimmerfolk: %s: %s\n", options.scriptFile.c_str(), player.error().c_str());
        status = player.failureStatus();
    }

    // Quitting from the city, by the window or a script, keeps the city;
    // a quit that could not keep it must not look like a clean one. The
    // city's own Exit saved before it asked to end, and its screen is gone
    // by now: that save's result is the quit's.
    const auto quitSave = game ? GameApplication::saveOnQuit() : GameApplication::QuitSave::NotNeeded;
    if (quitSave == GameApplication::QuitSave::Failed ||
        (game && quitSave == GameApplication::QuitSave::NotNeeded && gameAskedToExit &&
         !Utilities::lastSaveSucceeded())) {
        std::fprintf(stderr, "glimmerfolk: the city could not be saved on quitting; the last save written stays "
                             "(see the messages above)\n");
        if (status == exit_status::kClean) {
            status = exit_status::kSaveFailed;
        }
    }
    // An autosave still being written is kept whole, and a cloud save in
    // flight gets its answer (within its time-out).
    Utilities::finishSaving();
    ServerSaveSystem::instance()->finishCloudSave();
    engine::UserDefault::getInstance().flush();
    director->setApplication(nullptr);
    game.reset(); // it ends the director, which the purge then restarts
    director->purge();
    engine::AutoreleasePool::current().drain();
    director->setRenderer(nullptr);
    engine::HttpClient::getInstance().shutdown();
    engine::AudioEngine::setInstance(std::make_unique<engine::SilentAudio>());
    engine::TextRenderer::getInstance().setRasterizer(nullptr);
    engine::ImageCodec::setInstance(nullptr);
    engine::TextureCache::setDecoding(decodingBefore);
    platform::Host::setCurrent(nullptr);
    sdl.end();
    return status;
}

} // namespace app
