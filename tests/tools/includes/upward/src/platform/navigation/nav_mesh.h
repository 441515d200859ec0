#pragma once
#include "platform/physics/collider.h"
#include "platform/render/gizmo.h"
#include "platform/core/math.h"
