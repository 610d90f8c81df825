#include "ui/ObjectStack.h"

#include "engine/base/Array.h"

ObjectStack* ObjectStack::create()
{
    return engine::createWith<ObjectStack>(&ObjectStack::init);
}

bool ObjectStack::init()
{
    engine::assignRetained(items_, engine::Array::create());
    return items_ != nullptr;
}

ObjectStack::~ObjectStack()
{
    if (items_) {
        items_->release();
    }
}

void ObjectStack::push(engine::Ref* object)
{
    items_->addObject(object);
}

engine::Ref* ObjectStack::pop()
{
    engine::Ref* object = items_->lastObject();
    if (object) {
        // The array hands what it drops to the autorelease pool, so the
        // object outlives its removal until the frame ends.
        items_->removeLastObject();
    }
    return object;
}

engine::Ref* ObjectStack::top() const
{
    return items_->lastObject();
}

void ObjectStack::remove(engine::Ref* object)
{
    items_->removeObject(object);
}

std::size_t ObjectStack::count() const
{
    return items_->count();
}
