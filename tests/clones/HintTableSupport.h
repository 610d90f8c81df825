#pragma once

// A hint table of the test's own, in the game state, for the hint tests
// with and without a screen.

#include "clones/HintsPlist.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"
#include "state/SharedData.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace hinttable {

// Pages with these triggers, written in the order given (keys are the
// indexes), each page's texts naming its index.
inline HintsPlist* useTable(std::initializer_list<std::pair<int, int>> indexAndTrigger)
{
    auto* table = engine::Dictionary::create();
    for (const auto& [index, trigger] : indexAndTrigger) {
        const std::string n = std::to_string(index);
        auto* page = engine::Dictionary::create();
        page->setObject(engine::Integer::create(trigger), HintsPlist::LAND_USE_TRIGGER_KEY);
        page->setObject(engine::String::create("TITLE " + n), HintsPlist::TITLE_KEY);
        page->setObject(engine::String::create("HEADER " + n), HintsPlist::HEADER_KEY);
        page->setObject(engine::String::create("Hint_Splice"), HintsPlist::IMAGE_KEY);
        page->setObject(engine::String::create("BODY " + n), HintsPlist::BODY_KEY);
        page->setObject(engine::String::create("Hint_Footer_Gene"), HintsPlist::FOOTER_IMAGE_KEY);
        page->setObject(engine::String::create("FOOTER " + n), HintsPlist::FOOTER_TEXT_KEY);
        table->setObject(page, n);
    }
    HintsPlist* hints = HintsPlist::createWithTable(table);
    SharedData::getInstance()->setHintsPlist(hints);
    return hints;
}

} // namespace hinttable
