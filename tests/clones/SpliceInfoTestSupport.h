#pragma once

// The splicing lab opened from a blank clone's SPLICE ME! on the city
// screen, the clone waiting on pad 1 of a cell the building popup was
// opened for; rows found and tapped by the texts they show.

#include "HumanInfoTestSupport.h"

#include "city/NoSwallowMenu.h"
#include "clones/SpliceInfo.h"
#include "clones/SpliceRules.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "progression/MissionSystem.h"

#include <string>
#include <vector>

namespace splicetest {

class SpliceLabTest : public humaninfotest::HumanInfoTest {
protected:
    void SetUp() override
    {
        HumanInfoTest::SetUp();
        SpliceInfo::registerLab();
        pad = building(1001, 4, 4);
        blank = padClone(0, 1);
        game->setLocation(pad->getLocation());
        mayor = game->ReturnJobTypeNumber("Mayor");
        mechanic = game->ReturnJobTypeNumber("Mechanic");
        engineer = game->ReturnJobTypeNumber("Engineer");
        clerk = game->ReturnJobTypeNumber("Clerk");
        know(mayor);
        know(mechanic);
    }

    // A clone of `job` (0: blank) waiting on a pad of the cell.
    Human* padClone(int job, int slot) { return clonecity::padClone(pad, job, slot); }
    // The job discovered, its category open in the lab.
    void know(int job)
    {
        if (!game->jobsUnlockDic->objectForKey(job - 1)) {
            discover(job, -1);
        }
        const int category = SharedData::ReturnCategoryInt(game->ReturnJobCategory(job)->getStdString());
        game->getJobsCategoryUnlockArray()->replaceObjectAtIndex(static_cast<std::size_t>(category), engine::Integer::create(1));
    }
    void missionDone(int mission) { game->getMissionSys()->getUniqueDoneDict()->setObject(engine::Integer::create(1), mission); }

    SpliceInfo* lab() const { return dynamic_cast<SpliceInfo*>(city->getChildByTag(MainGameLayer::kSpliceScreenTag)); }
    SpliceInfo* openLab()
    {
        HumanInfo* info = openFor(blank);
        EXPECT_NE(info, nullptr);
        EXPECT_TRUE(tapText("SPLICE ME!"));
        step(0.1);
        return lab();
    }

    static std::string textOf(const engine::Node* row)
    {
        auto* label = row ? dynamic_cast<const engine::LabelTTF*>(row->getChildByTag(SpliceInfo::kRowLabelTag)) : nullptr;
        return label ? label->getString() : std::string();
    }
    std::vector<std::string> texts(int side, bool jobs) const
    {
        std::vector<std::string> out;
        for (engine::MenuItemSprite* row : lab()->rowsOf(side, jobs)) {
            out.push_back(textOf(row));
        }
        return out;
    }
    engine::MenuItemSprite* row(int side, bool jobs, const std::string& text) const
    {
        for (engine::MenuItemSprite* candidate : lab()->rowsOf(side, jobs)) {
            if (textOf(candidate) == text) {
                return candidate;
            }
        }
        return nullptr;
    }
    // Taps a row of a side's column or list; false when it shows none.
    bool tapRow(int side, bool jobs, const std::string& text)
    {
        engine::MenuItemSprite* found = row(side, jobs, text);
        if (!found || !shownOnScreen(found)) {
            return false;
        }
        press(found);
        return true;
    }
    // Opens the category and picks the job on one side.
    void pick(int side, const std::string& category, const std::string& job)
    {
        ASSERT_TRUE(tapRow(side, false, category)) << category;
        ASSERT_TRUE(tapRow(side, true, job)) << job;
    }
    std::string preview() const { return lab()->getSpliceSprite()->getPictureName(); }
    std::string landText() const { return lab()->getLandLabel()->getString(); }
    void pressSplice()
    {
        press(lab()->getSpliceButtonItem());
        step(0.1);
    }

    Terrain* pad = nullptr;
    Human* blank = nullptr;
    int mayor = 0;
    int mechanic = 0;
    int engineer = 0;
    int clerk = 0;
};

} // namespace splicetest
