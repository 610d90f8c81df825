/*
 * Passes save and load on to the owned strategy; without one, both return false.
 */
#include "state/SaveContext.h"

#include "state/SaveStrategy.h"

SaveContext::SaveContext(SaveStrategy* strategy) : strategy(strategy) {}

// Defined here, where SaveStrategy is complete, because unique_ptr must delete it.
SaveContext::~SaveContext() = default;

bool SaveContext::save()
{
    return strategy && strategy->save();
}

bool SaveContext::load()
{
    return strategy && strategy->load();
}
