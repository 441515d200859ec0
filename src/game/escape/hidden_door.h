// Hidden_Door: marks the door that the lever slides open; it has no behaviour of its own.
#pragma once

#include "platform/core/script.h"

class Hidden_Door : public Platform::Script {};
