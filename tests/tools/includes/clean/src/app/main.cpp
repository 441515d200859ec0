#include "game/enemy/enemy.cpp"
#include "game/shared/state.h"
#include <map>
#include <sys/stat.h>
#include <unistd.h>
