#pragma once

#include "ui/BackButtonReceiver.h"

#include "engine/scene/Node.h"

namespace Quillmarsh {

// A node that takes the back key while it is the newest receiver in the
// running scene (see BackButtonReceiver).
class BackButtonHandlerNode : public BackButtonReceiver<engine::Node, BackButtonHandlerNode> {};

} // namespace Quillmarsh
