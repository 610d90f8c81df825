/*
 * Makes autoreleased boolean objects and hands each to a visitor as its own type.
 */
#include "engine/base/Bool.h"

#include "engine/base/DataVisitor.h"

namespace engine {

Bool* Bool::create(bool value)
{
    auto* object = new Bool(value);
    object->autorelease();
    return object;
}

void Bool::acceptVisitor(DataVisitor& visitor)
{
    visitor.visit(this);
}

} // namespace engine
