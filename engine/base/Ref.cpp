#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/DataVisitor.h"
#include "engine/base/Parallel.h"

#include <cassert>

namespace engine {

Ref::Ref() = default;

Ref::~Ref() = default;

void Ref::retain()
{
    assert(referenceCount_ > 0 && "retain of a released object");
    assert(!parallel::inPart() && "engine object retained inside a parallel part");
    ++referenceCount_;
}

void Ref::release()
{
    assert(referenceCount_ > 0 && "release of a released object");
    assert(!parallel::inPart() && "engine object released inside a parallel part");
    if (--referenceCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease()
{
    assert(!parallel::inPart() && "engine object autoreleased inside a parallel part");
    AutoreleasePool::current().addObject(this);
    return this;
}

void Ref::acceptVisitor(DataVisitor& visitor)
{
    visitor.visitObject(this);
}

} // namespace engine
