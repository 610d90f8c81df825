/*
 * Puts each save test into a world of its own and undoes it in TearDown. Listeners on the
 * notification centre turn the save flow's messages into a counter and a list of texts that tests
 * read. The helpers build and read save files directly, taking a map through plist XML and the XOR
 * step to bytes, so a test can prepare a file without calling saveGame.
 */
#pragma once

#include "support/GameTest.h"

#include "engine/TempDir.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "platform/desktop/DesktopHost.h"
#include "state/Constants.h"
#include "state/EncryptXOR.h"
#include "state/Plist.h"
#include "state/SharedData.h"
#include "state/Utilities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A fresh writable directory, the build's resources, a fixed virtual clock
// and a new game; notifications of the save flow are counted.
class SaveTest : public gftest::ScratchFolderTest {
protected:
    void SetUp() override
    {
        enterScratchFolder();
        engine::Director::getInstance()->setDesignResolutionSize(320, 480);
        engine::Clock::instance().useVirtualTime(1767254400.0); // 2026-01-01 08:00 UTC
        observer_ = engine::Dictionary::create();
        // This reference keeps the observer alive until TearDown releases it, beyond any drain of
        // the autorelease pool. The object serves only as the identity under which both callbacks
        // are registered.
        observer_->retain();
        auto& centre = engine::NotificationCenter::getInstance();
        centre.addObserver(observer_, [this](engine::Ref*) { ++dataLoaded_; }, "DataLoadedFromCloudSuccessfully");
        centre.addObserver(
            observer_,
            [this](engine::Ref* payload) {
                auto* item = engine::dynamicCast<engine::Dictionary>(payload);
                auto* text = item ? engine::dynamicCast<engine::String>(item->objectForKey("message")) : nullptr;
                // A payload without a readable message still adds an empty string, so the size of
                // alerts_ counts every alert.
                alerts_.push_back(text ? text->getStdString() : std::string());
            },
            "addGeneralAlertWithMessage");
        // The state is rebuilt last, once folder and clock are in place, so that it starts from
        // them.
        SharedData::forceKill();
        SharedData::getInstance();
    }

    void TearDown() override
    {
        // The callbacks capture this fixture and have to go before it does.
        auto& centre = engine::NotificationCenter::getInstance();
        centre.removeObserver(observer_, "DataLoadedFromCloudSuccessfully");
        centre.removeObserver(observer_, "addGeneralAlertWithMessage");
        observer_->release();
        SharedData::forceKill();
        engine::AutoreleasePool::current().drain();
        leaveScratchFolder();
    }

    static SharedData* state() { return SharedData::getInstance(); }
    // The name is appended directly, so the folder path must end with a separator.
    std::string mainSave() const { return dir_.path() + "SharedData.plist"; }
    std::string dailyCopy() const { return dir_.path() + "GlimmerfolkBak"; }

    // Writes a save map in the file format, as the game would.
    static void writeMap(const PlistDictionary& map, const std::string& path)
    {
        std::vector<char> text;
        Plist::writePlistXML(text, map, Plist::kSavePrecision);
        writeBytes(EncryptXOR::encryptXOR(text.data(), SharedData::encryptionKey,
                                          static_cast<unsigned int>(text.size())),
                   path);
    }

    static void writeBytes(const std::vector<char>& bytes, const std::string& path)
    {
        // The temporary stream closes at the end of the statement, so the file is complete for the
        // next read; binary mode keeps line ends unchanged.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static std::vector<char> readBytes(const std::string& path)
    {
        const std::string text = TempDir::read(path);
        return std::vector<char>(text.begin(), text.end());
    }

    // Files of the writable directory whose name starts with `prefix`.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // The order of directory entries is unspecified, so callers may not rely on which match
        // comes first.
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    int dataLoaded_ = 0;
    std::vector<std::string> alerts_;

private:
    engine::Dictionary* observer_ = nullptr;
};
