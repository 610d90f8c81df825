/*
 * Wraps an int in an autoreleased object, which passes itself to a visitor for dispatch.
 */
#include "engine/base/Integer.h"

#include "engine/base/DataVisitor.h"

namespace engine {

Integer* Integer::create(int value)
{
    auto* object = new Integer(value);
    object->autorelease();
    return object;
}

void Integer::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace engine
