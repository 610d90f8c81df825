/*
 * Wraps a float in an autoreleased object, which passes itself to a visitor for dispatch.
 */
#include "engine/base/Float.h"

#include "engine/base/DataVisitor.h"

namespace engine {

Float* Float::create(float value)
{
    auto* object = new Float(value);
    object->autorelease();
    return object;
}

void Float::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace engine
