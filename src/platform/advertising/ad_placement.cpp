/*
 * Ties a placement's lifetime to the advertising service: the constructor registers it and keeps
 * the id, and Destroy unregisters before clearing system_, after which StartLoad does nothing.
 */
#include "platform/advertising/ad_placement.h"

#include "platform/advertising/advertising_system.h"

namespace Platform {

AdPlacement::AdPlacement(World& world, AdFormat format, std::string adUnitId)
    : format_(format), adUnitId_(std::move(adUnitId)) {
  system_ = &AdvertisingSystem::Of(world);
  id_ = system_->Register(this);
}

AdPlacement::~AdPlacement() { Destroy(); }

void AdPlacement::Destroy() {
  if (system_) system_->Unregister(this);
  system_ = nullptr;
  loaded_ = false;
  loadPending_ = false;
}

void AdPlacement::StartLoad(const AdRequest&) {
  if (system_) system_->StartLoad(this);
}

}  // namespace Platform
