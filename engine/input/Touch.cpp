/*
 * Converts the touch's stored design points to view coordinates through the Director on each call,
 * so no converted point is kept.
 */
#include "engine/input/Touch.h"

#include "engine/scene/Director.h"

namespace engine {

Point Touch::getLocationInView() const
{
    return Director::getInstance()->convertToUI(location_);
}

Point Touch::getPreviousLocationInView() const
{
    return Director::getInstance()->convertToUI(previous_);
}

Point Touch::getStartLocationInView() const
{
    return Director::getInstance()->convertToUI(start_);
}

} // namespace engine
