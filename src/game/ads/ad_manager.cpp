#include "game/ads/ad_manager.h"
