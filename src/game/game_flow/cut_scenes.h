// CutScenes: the day intro shared by every game of a session. It holds the intro's timing and
// sounds and its playing flag, and builds the intro as a timed sequence for the game manager.
#pragma once

#include <string>

#include "platform/core/data_asset.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace Platform {
class Image;
class TextLabel;
class TimelinePlayer;
class AudioSource;
}  // namespace Platform

namespace Com::Vostrane::ScriptableSetup {

class CutScenes : public Platform::DataAsset {
 public:
  // Length of each of the first three waits of the intro, in seconds.
  float WaitingTime = 0;
  // Lives in the asset, so it outlasts a level and is shared by overlapping intros.
  bool isCutScenePlaying = true;
  Platform::AudioClipName s_Day_Effect;
  Platform::AudioClipName s_Getting_Up;

  void Fields(Platform::FieldVisitor& v) override;

  // The intro, unstarted: dark screen, the day text in and out, then the waking timeline; the
  // playing flag clears a second after the timeline. The caller starts it on its own script.
  Platform::Sequence SceneOneCo(Platform::Ref<Platform::Image> StartBG, Platform::Ref<Platform::TextLabel> c_Text,
                                Platform::Ref<Platform::TimelinePlayer> c_Director, std::string Days,
                                Platform::Ref<Platform::AudioSource> s_AudioPlayer);
};

}  // namespace Com::Vostrane::ScriptableSetup
