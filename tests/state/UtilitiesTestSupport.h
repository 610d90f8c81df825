#pragma once

#include "support/GameTest.h"

#include "engine/TempDir.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/i18n/GettextCatalog.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/testing/ScriptedHost.h"
#include "state/Constants.h"

#include <gtest/gtest.h>

#include <string>

// A fresh writable directory, the build's resources, the desktop host (real
// case conversion) and no catalogue chosen; everything put back afterwards.
class UtilitiesTest : public gftest::ScratchFolderTest {
protected:
    void SetUp() override
    {
        enterScratchFolder();
        constants::languageFileName.clear();
        engine::GettextCatalog::instance().clear();
    }

    void TearDown() override
    {
        engine::AutoreleasePool::current().drain();
        engine::GettextCatalog::instance().clear();
        constants::languageFileName.clear();
        leaveScratchFolder();
    }

    // Chooses a catalogue as the loading screen does: the name, then the file.
    void chooseCatalogue(const std::string& name)
    {
        constants::languageFileName = name;
        ASSERT_TRUE(engine::GettextCatalog::instance().load(std::string(GF_RESOURCES_DIR) + "/Translations/" + name));
    }
};
