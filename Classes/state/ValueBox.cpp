/*
 * Gives the new box to the autorelease pool; whoever keeps it must retain it.
 */
#include "state/ValueBox.h"

ValueBox* ValueBox::valueWithValue(const engine::Point& value)
{
    auto* box = new ValueBox(value);
    box->autorelease();
    return box;
}
