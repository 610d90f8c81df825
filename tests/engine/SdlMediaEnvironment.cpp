#include "engine/backends/sdl/SdlImageCodec.h"
#include "engine/backends/sdl/SdlTextRasterizer.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/TextRenderer.h"

#include <gtest/gtest.h>

// A test program that links this file reads and writes pictures and draws
// text through the SDL backend, as the app does.
namespace {

class SdlMediaEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        engine::ImageCodec::setInstance(std::make_unique<engine::SdlImageCodec>());
        engine::TextRenderer::getInstance().setRasterizer(std::make_unique<engine::SdlTextRasterizer>());
    }
    void TearDown() override
    {
        engine::TextRenderer::getInstance().setRasterizer(nullptr);
        engine::ImageCodec::setInstance(nullptr);
    }
};

[[maybe_unused]] const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new SdlMediaEnvironment);

} // namespace
