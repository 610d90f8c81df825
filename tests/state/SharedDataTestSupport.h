#pragma once

// The game-state tests' fixtures (FreshGameTest, SmallTablesTest and the
// fresh start they make, in support/GameTest.h) and a recorder of the
// amounts a notification posts.

#include "support/GameTest.h"

#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/services/NotificationCenter.h"
#include "state/SharedData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gftest {

// Records the amounts posted under one notification name.
class AmountRecorder : public engine::Ref {
public:
    explicit AmountRecorder(const std::string& name) : name_(name)
    {
        engine::NotificationCenter::getInstance().addObserver(
            this,
            [this](engine::Ref* payload) {
                auto* dict = engine::dynamicCast<engine::Dictionary>(payload);
                auto* amount = dict ? engine::dynamicCast<engine::Integer>(dict->objectForKey(SharedData::AMOUNT_KEY)) : nullptr;
                amounts.push_back(amount ? amount->getValue() : 0x7eadbeef);
                balancesSeen.push_back(SharedData::getInstance()->getBux());
            },
            name_);
    }
    ~AmountRecorder() override { engine::NotificationCenter::getInstance().removeAllObservers(this); }

    std::vector<int> amounts;
    std::vector<int> balancesSeen;

private:
    std::string name_;
};

} // namespace gftest
