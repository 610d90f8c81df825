/*
 * Hands an object's reference to the current autorelease pool and supplies the fallback visit for
 * types that do not override acceptVisitor.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/DataVisitor.h"
#include "engine/base/Parallel.h"

#include <cassert>

namespace engine {

Ref::Ref() = default;

Ref::~Ref() = default;

Ref* Ref::autorelease()
{
    assert(!parallel::inPart() && "engine object autoreleased inside a parallel part");
    // The count stays as it is: the caller's own reference is the one handed over.
    AutoreleasePool::current().addObject(this);
    return this;
}

void Ref::acceptVisitor(DataVisitor& visitor)
{
    visitor.visitObject(this);
}

} // namespace engine
