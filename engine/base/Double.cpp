/*
 * Wraps a double in an autoreleased object, which passes itself to a visitor for dispatch.
 */
#include "engine/base/Double.h"

#include "engine/base/DataVisitor.h"

namespace engine {

Double* Double::create(double value)
{
    auto* object = new Double(value);
    object->autorelease();
    return object;
}

void Double::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace engine
