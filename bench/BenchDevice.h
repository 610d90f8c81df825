#pragma once

// The engine set up headless as the app sets it up: virtual time from a
// fixed start, a scratch data folder, the real resources, the SDL image and
// text backends, the desktop host and the 320 x 480 design on the given
// renderer. All of it is put back, folder and all, when the device goes.

#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlTextRasterizer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "platform/desktop/DesktopHost.h"
#include "state/SharedData.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class BenchDevice {
public:
    BenchDevice(double epoch, const std::string& name, engine::Renderer* renderer)
    {
        using namespace engine;
        Clock::instance().useVirtualTime(epoch);
        std::string pattern = (std::filesystem::temp_directory_path() / ("gf-" + name + "-bench-XXXXXX")).string();
        directory_ = ::mkdtemp(pattern.data());
        FileUtils::getInstance().setWritablePath(directory_);
        FileUtils::getInstance().setResourceRoot(GF_RESOURCES_DIR);
        ImageCodec::setInstance(std::make_unique<SdlImageCodec>());
        TextRenderer::getInstance().setRasterizer(std::make_unique<SdlTextRasterizer>());
        platform::Host::setCurrent(&host_);
        Director* director = Director::getInstance();
        director->purge();
        director->setRenderer(renderer);
        director->setDesignResolutionSize(320, 480);
    }

    ~BenchDevice()
    {
        using namespace engine;
        Director::getInstance()->purge();
        AutoreleasePool::current().drain();
        SharedData::forceKill();
        AutoreleasePool::current().drain();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        TextureCache::getInstance().removeAllTextures();
        TextRenderer::getInstance().setRasterizer(nullptr);
        ImageCodec::setInstance(nullptr);
        platform::Host::setCurrent(nullptr);
        std::error_code error;
        std::filesystem::remove_all(directory_, error);
    }

    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

private:
    platform::DesktopHost host_;
    std::string directory_;
};
