#pragma once

#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/services/FileUtils.h"

#include "engine/SceneTestSupport.h"
#include "engine/TempDir.h"

#include <string>

namespace rendertest {

// Scene tests whose resources are a fresh folder (for fixture art written
// by the test) searched before the build's Resources folder.
class RenderTest : public scenetest::SceneTest {
protected:
    TempDir art;
    std::string savedRoot;
    std::vector<std::string> savedPaths;

    void SetUp() override
    {
        SceneTest::SetUp();
        auto& files = engine::FileUtils::getInstance();
        savedRoot = files.getResourceRoot();
        savedPaths = files.getSearchPaths();
        files.setResourceRoot(GF_RESOURCES_DIR);
        files.setSearchPaths({art.path()});
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::current().drain();
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(savedRoot);
        files.setSearchPaths(savedPaths);
    }

    // Writes a PNG of one colour (or a picture) into the fixture folder.
    std::string writePng(const std::string& name, int w, int h, engine::Color4B colour)
    {
        engine::Image* image = engine::Image::createWithSize(w, h, colour);
        std::string path = art.path() + name;
        image->saveToPng(path);
        return path;
    }
    std::string writePng(const std::string& name, engine::Image* image)
    {
        std::string path = art.path() + name;
        image->saveToPng(path);
        return path;
    }
};

} // namespace rendertest
