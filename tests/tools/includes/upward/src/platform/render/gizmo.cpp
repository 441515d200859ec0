#include "platform/render/gizmo.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/core/math.h"
