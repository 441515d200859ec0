#include "platform/physics/collider.h"

#include "platform/render/gizmo.h"
#include "game/door/door.h"
