#pragma once

// The jobs gallery over the city screen, opened the player's way (the
// HUD's gallery toggle), with a jobs table cut to the size a case needs and
// the clones and discoveries the case makes.

#include "HumanInfoTestSupport.h"

#include "clones/GalleryJobCard.h"
#include "clones/JobsGalleryMenu.h"
#include "engine/render/Sprite.h"
#include "ui/SlidingMenuGrid.h"

#include <unistd.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace gallerytest {

class GalleryTest : public humaninfotest::HumanInfoTest {
protected:
    void SetUp() override
    {
        HumanInfoTest::SetUp();
        fullTable = game->getJobsDictionary();
        fullTable->retain();
        game->jobsUnlockDic->removeAllObjects();
    }
    void TearDown() override
    {
        game->setJobsDictionary(fullTable);
        fullTable->release();
        HumanInfoTest::TearDown();
    }

    // Only jobs 1 to `count` in the table (the secret jobs are looked up
    // all the same); `replaced` entries stand in for the table's own.
    void cutTable(int count, engine::Dictionary* replaced = nullptr)
    {
        auto* table = engine::Dictionary::create();
        for (int job = 1; job <= count; ++job) {
            const std::string key = std::to_string(job);
            engine::Ref* entry = replaced ? replaced->objectForKey(key) : nullptr;
            table->setObject(entry ? entry : fullTable->objectForKey(key), key);
        }
        game->setJobsDictionary(table);
    }
    // A copy of the table's entry for a job, to change for one case.
    engine::Dictionary* entryCopy(int job) const
    {
        auto* original = engine::dynamicCast<engine::Dictionary>(fullTable->objectForKey(std::to_string(job)));
        auto* copy = engine::Dictionary::create();
        for (const auto& element : *original) {
            copy->setObject(element.object, element.strKey);
        }
        return copy;
    }

    // A clone of the job in the city's list.
    Human* member(int job, int level, bool male = true, const std::string& name = "Pat")
    {
        Human* made = clone(job, name, nullptr, level);
        made->setMale(male);
        game->getAllHuman()->addObject(made);
        return made;
    }
    // The job found, with its main clone and duplicates of the levels given.
    JobFound* found(int job, int mainLevel, std::initializer_list<int> duplicateLevels = {}, bool male = true)
    {
        Human* main = member(job, mainLevel, male);
        JobFound* record = discover(job, indexOf(main));
        for (int level : duplicateLevels) {
            Human* twin = member(job, level, male);
            twin->setJobTypeAmount(2);
            record->getDuplicatedJobArray()->addObject(twin);
        }
        return record;
    }
    void seenGalleryBefore() { misc()->setObject(engine::Integer::create(1), JobsGalleryMenu::FIRST_OPEN_KEY); }
    engine::Dictionary* misc() const { return game->getMiscSaveDictionary(); }

    JobsGalleryMenu* openGallery()
    {
        city->showGallery(nullptr);
        step(0.2);
        auto* gallery = shown<JobsGalleryMenu>();
        if (gallery) {
            gallery->fillAllPages();
        }
        return gallery;
    }

    // The grid's entries: job numbers, -1 for a locked card, and the
    // page markers as "|" (-1) and ":" (-2).
    static std::string layoutOf(const JobsGalleryMenu* gallery)
    {
        std::string text;
        for (engine::Ref* object : *gallery->getItems()) {
            if (auto* marker = engine::dynamicCast<engine::Integer>(object)) {
                text += marker->getValue() == SlidingMenuGrid::kPageBreak ? "| " : ": ";
            } else if (auto* item = engine::dynamicCast<engine::MenuItem>(object)) {
                text += item->getTag() < 0 ? "L " : std::to_string(item->getTag()) + " ";
            }
        }
        return text;
    }
    static engine::MenuItem* itemFor(const JobsGalleryMenu* gallery, int job)
    {
        for (engine::Ref* object : *gallery->getItems()) {
            auto* item = engine::dynamicCast<engine::MenuItem>(object);
            if (item && item->getTag() == job) {
                return item;
            }
        }
        return nullptr;
    }
    // The picture names drawn directly under a node.
    static std::set<std::string> picturesUnder(const engine::Node* node, int tag = engine::kInvalidTag)
    {
        std::set<std::string> names;
        for (engine::Node* child : node->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && (tag == engine::kInvalidTag || child->getTag() == tag)) {
                names.insert(sprite->getPictureName());
            }
        }
        return names;
    }
    static GalleryJobCard* openCard(const JobsGalleryMenu* gallery)
    {
        return dynamic_cast<GalleryJobCard*>(gallery->getChildByTag(JobsGalleryMenu::kCardTag));
    }
    // The card of job 3 found at level 2 with a twin of level 3, opened from
    // a gallery seen before by a tap on its box; null when it did not open.
    GalleryJobCard* openTwinsCard()
    {
        seenGalleryBefore();
        found(3, 2, {3});
        JobsGalleryMenu* gallery = openGallery();
        if (!gallery) {
            return nullptr;
        }
        press(itemFor(gallery, 3));
        step(0.5);
        return openCard(gallery);
    }

    // A swipe over the grid, between its columns.
    void swipeGrid(float dx) { drag(200, 240, 200 + dx, 240); }
    static std::string tempPath(const std::string& name)
    {
        return ::testing::TempDir() + "gallery-" + name + "-" + std::to_string(::getpid());
    }

    engine::Dictionary* fullTable = nullptr;
};

} // namespace gallerytest
