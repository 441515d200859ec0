// Sound_Captions: writes what the player hears as short captions ("[a door creaks, upstairs,
// to the left]") on the UI, for players who cannot hear it. It listens to every play of the
// audio system; a clip named in _Captions gets a line with where it sounds from: the floor
// (upstairs/downstairs), the room (entities "Room <name>" whose child "<name> Bounds" is a box)
// and the side (ahead, to the left/right, behind you) as seen from the main camera. A looping
// or still-playing clip keeps its line while it is loud enough (the heartbeat swells from
// silence); a line fades out _Fade_Seconds after _Show_Seconds without a refresh.
// Off until isCaptionsOn is set (by the player's settings). Time is real time: while the game
// is paused (time scale 0) the lines go on ageing out of sight, under the pause panel's place.
#pragma once

#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class AudioSource;
class AudioSystem;
class Entity;
class Image;
class RectTransform;
class TextLabel;
struct SoundPlay;
}  // namespace Platform

namespace Com::Vostrane::Comfort {

class Sound_Captions : public Platform::Script {
 public:
  // A clip the player should be told about. `clip` names a clip, or the first part of clip
  // names before an underscore ("thunder" for "thunder_1" ... "thunder_4").
  struct Caption {
    std::string clip;
    std::string text;
    // Only when it sounds from a place in the house (the player's own footsteps are not news).
    bool placedOnly = false;
    void Fields(Platform::FieldVisitor& v);
  };

  std::vector<Caption> _Captions;
  Platform::Ref<Platform::TextLabel> _Caption_Text;
  // Behind the lines; its height follows their count and its alpha the brightest line.
  Platform::Ref<Platform::Image> _Caption_Back;
  float _Show_Seconds = 3;
  float _Fade_Seconds = 1;
  int _Max_Lines = 4;
  // Without rooms, a source this far above the ears is upstairs, this far below downstairs.
  float _Upstairs_Above = 1.3f;
  float _Downstairs_Below = 2.2f;
  // Closer than this (across the floor) a sound has no side.
  float _Near_Distance = 1.0f;
  // Quieter than this a playing loop is not heard.
  float _Audible_Volume = 0.05f;

  bool isCaptionsOn = false;
  int _Font_Size = 24;

  Sound_Captions() = default;
  ~Sound_Captions() override;

  void Fields(Platform::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  // The captions on screen now, newest last, with their alpha in [0, 1].
  struct Line {
    std::string text;
    int caption = -1;
    const void* source = nullptr;  // identity only, never followed
    float age = 0;
  };
  const std::vector<Line>& Lines() const { return lines_; }
  float LineAlpha(const Line& line) const;
  // The entry that captions `clip`; null when it has none.
  const Caption* CaptionFor(const std::string& clip) const;
  // "[text, where]" for a clip heard at `position` (2D sounds have no place).
  std::string Describe(const Caption& caption, Platform::Vec3 position, float spatialBlend);

 private:
  struct Room {
    std::string name;  // lower case, as the caption says it
    Platform::Ref<Platform::Entity> bounds;
    Platform::Vec3 center{};
    Platform::Vec3 size{1, 1, 1};
  };
  struct Tracked {
    Platform::Ref<Platform::AudioSource> source;
    std::string clip;
    int caption = -1;
    float untilDescribed = 0;  // its words are made again a few times a second, not every frame
  };

  void OnPlay(const Platform::SoundPlay& play);
  int Find(const std::string& clip) const;
  void Show(int caption, const void* source, Platform::Vec3 position, float spatialBlend);
  void FollowTracked(float dt);
  Line* LineOf(int caption, const void* source);
  void Redraw();
  void CollectRooms();
  const Room* RoomAt(Platform::Vec3 p) const;
  void RoomHeights(const Room& r, float& bottom, float& top) const;
  std::string FloorWord(Platform::Vec3 source, Platform::Vec3 ears) const;
  Platform::Entity* Ears();

  Platform::AudioSystem* audio_ = nullptr;
  int listenerId_ = 0;
  std::vector<Room> rooms_;
  std::vector<Tracked> tracked_;
  std::vector<Line> lines_;
  Platform::Ref<Platform::Entity> ears_;
  std::string drawn_;
  std::string text_;
  int drawnFontSize_ = 0;
  bool hidden_ = false;
};

}  // namespace Com::Vostrane::Comfort
