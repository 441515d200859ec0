// Handy_Object: a marker script without fields or behaviour.
#pragma once

#include "platform/core/script.h"

class Handy_Object : public Platform::Script {};
