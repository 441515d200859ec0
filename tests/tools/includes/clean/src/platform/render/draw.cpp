#include "platform/navigation/agent.h"
#include "platform/core/json_text.h"
#include "local_table.inc"
