// One tick of the city screen's one-second loop over the large city of the
// save benchmark (5,000 cells, 1,000 clones), without its autosave: the
// timers, the labels, the save clock's count and the touch state. Argument
// 0: balances steady; 1: both balances change every tick.

#include "../tests/state/SaveCity.h"

#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlTextRasterizer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "platform/desktop/DesktopHost.h"
#include "shell/MainGameLayer.h"
#include "shell/MainLoopRules.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kCells = 5000;
constexpr int kClones = 1000;

void BM_MainLoopTick(benchmark::State& state)
{
    using namespace engine;
    Clock::instance().useVirtualTime(1'773'489'600.0);
    std::string pattern = (std::filesystem::temp_directory_path() / "gf-loop-bench-XXXXXX").string();
    const std::string directory = ::mkdtemp(pattern.data());
    FileUtils::getInstance().setWritablePath(directory);
    FileUtils::getInstance().setResourceRoot(GF_RESOURCES_DIR);
    ImageCodec::setInstance(std::make_unique<SdlImageCodec>());
    TextRenderer::getInstance().setRasterizer(std::make_unique<SdlTextRasterizer>());
    platform::DesktopHost host;
    platform::Host::setCurrent(&host);
    HeadlessRenderer renderer;
    Director* director = Director::getInstance();
    director->purge();
    director->setRenderer(&renderer);
    director->setDesignResolutionSize(320, 480);

    SharedData::forceKill();
    SharedData* game = SharedData::getInstance();
    savecity::build(game, kCells, kClones);
    // The tutorial flag keeps the 30th tick from saving: the tick is timed
    // without its autosave. A backup of today keeps the daily copy away.
    game->setTutorialBOOL(false);
    game->getMiscSaveDictionary()->setObject(Double::create(Clock::instance().now()),
                                             MainLoopRules::LASTAUTOSAVEDATE_KEY);
    // A city was made on this device: the world layer rebuilds it instead
    // of laying out the starter city beside it.
    Utilities::setFirstRun(true);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    MainGameLayer* city = MainGameLayer::create();
    scene->addChild(city);
    director->step(0);
    game->setTutorialBOOL(true);

    for (auto _ : state) {
        // With 1, coins and Zenium move as in play, so both labels are redrawn.
        if (state.range(0) == 1) {
            game->gainMoney(17, false);
            game->gainBux(1, false);
        }
        Clock::instance().advance(1.0);
        city->MainGameLoop(1.0f);
    }
    director->purge();
    AutoreleasePool::current().drain();
    SharedData::forceKill();
    TextRenderer::getInstance().setRasterizer(nullptr);
    ImageCodec::setInstance(nullptr);
    platform::Host::setCurrent(nullptr);
    std::error_code error;
    std::filesystem::remove_all(directory, error);
}
BENCHMARK(BM_MainLoopTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
