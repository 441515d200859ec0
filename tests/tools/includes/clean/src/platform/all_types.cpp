#include "platform/navigation/agent.h"
