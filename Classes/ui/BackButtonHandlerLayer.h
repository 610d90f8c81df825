#pragma once

#include "ui/BackButtonReceiver.h"

#include "engine/scene/Layer.h"

namespace Quillmarsh {

// A layer that takes the back key while it is the newest receiver in the
// running scene (see BackButtonReceiver).
class BackButtonHandlerLayer : public BackButtonReceiver<engine::Layer, BackButtonHandlerLayer> {};

} // namespace Quillmarsh
