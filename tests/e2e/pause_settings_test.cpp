// The shipped level's pause panel, through input only: the comfort rows are where the player
// sees them, and choosing on them switches captions on, mutes the effects and inverts the look,
// stored at once; back in the game, a door behind the player is captioned as behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/comfort/sound_captions.h"
#include "game/game_flow/game_manager.h"
#include "game/game_types.h"
#include "game/player/cross_input.h"
#include "game/player/movement.h"
#include "game/player/setting_key.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/input/input_frame.h"
#include "platform/input/input_system.h"
#include "platform/ui/rect_transform.h"

namespace {

using namespace Platform;
using Com::Vostrane::Comfort::Sound_Captions;
using Com::Vostrane::InputSystem::Cross_Input;
using Com::Vostrane::InputSystem::Setting_Key;
using Com::Vostrane::Manager::GameManager;
using Com::Vostrane::Player::Movement;

class PauseSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Com::Vostrane::RegisterGameTypes();
    WorldOptions o;
    o.seeded = true;
    o.seed = 2;
    o.device.network = NetworkReachability::ViaLocalAreaNetwork;
    world = std::make_unique<World>(o);
    world->Settings().SetString("GameMod", "Practice");
    ASSERT_TRUE(world->LoadScene("01_Level")) << world->LastError();
  }
  void TearDown() override { Setting_Key::isGame_Pause = false; }
  void Frame(InputFrame f = {}) {
    world->GetOrAddSystem<InputSystem>().QueueFrame(f);
    world->Step(1.0f / 60);
  }
  UiRect Rect(const std::string& name) {
    Entity* e = world->GetScene().FindByName(name);
    EXPECT_NE(e, nullptr) << name;
    return e ? e->GetComponent<RectTransform>()->ScreenRect() : UiRect{};
  }
  void ClickAt(Vec2 at) {
    InputFrame down;
    down.hasMousePosition = true;
    down.mousePosition = at;
    down.down.set(static_cast<size_t>(Key::Mouse0));
    Frame(down);
    InputFrame up;
    up.hasMousePosition = true;
    up.mousePosition = at;
    up.up.set(static_cast<size_t>(Key::Mouse0));
    Frame(up);
  }
  // Opens an Off / On dropdown and picks "On", the second row of its list below it.
  void ChooseOn(const std::string& dropdown) {
    const UiRect r = Rect(dropdown);
    ClickAt(r.Center());
    ClickAt(r.Center() - Vec2{0, 2 * r.Size().y});
  }
  template <class T>
  T* Find() {
    return world->GetScene().FindFirst<T>();
  }

  std::unique_ptr<World> world;
};

TEST_F(PauseSettingsTest, RowsOfThePausePanelChangeTheGameAndAreStored) {
  for (int i = 0; i < 60 * 30; ++i) {
    if (auto* gm = Find<GameManager>(); gm && !gm->isCutScene && i > 0) break;
    Frame();
  }
  InputFrame esc;
  esc.down.set(static_cast<size_t>(Key::Escape));
  esc.up.set(static_cast<size_t>(Key::Escape));
  Frame(esc);
  ASSERT_TRUE(Setting_Key::isGame_Pause);

  ChooseOn("Captions Dropdown");
  ChooseOn("Invert Look Dropdown");
  const UiRect effects = Rect("Effects Volume Slider");
  ClickAt(Vec2{effects.min.x + 1, effects.Center().y});
  Frame();
  auto* captions = Find<Sound_Captions>();
  ASSERT_NE(captions, nullptr);
  EXPECT_TRUE(captions->isCaptionsOn);
  EXPECT_TRUE(Find<Cross_Input>()->isInvertLook);
  EXPECT_LT(world->GetOrAddSystem<AudioSystem>().BusVolume(AudioBus::Effects), 0.02f);
  EXPECT_EQ(world->Settings().GetInt("Captions"), 1);
  EXPECT_EQ(world->Settings().GetInt("InvertLook"), 1);
  EXPECT_LT(world->Settings().GetFloat("EffectsVolume", 1), 0.02f);
  // Home and Back kept their places on the screen.
  EXPECT_NEAR(Rect("Home Button").Center().x, 505, 1);
  EXPECT_NEAR(Rect("Home Button").Center().y, 209, 1);

  ClickAt(Rect("Back Button").Center());
  ASSERT_FALSE(Setting_Key::isGame_Pause);

  // A door creaks two metres behind the player, at head height.
  const Transform& body = Find<Movement>()->GetTransform();
  const Vec3 behind = body.Position() - body.Forward() * 2 + Vec3{0, 1.5f, 0};
  AudioSource::PlayClipAtPoint(*world, AudioClipName{"door_creak"}, behind);
  Frame();
  ASSERT_FALSE(captions->Lines().empty());
  EXPECT_EQ(captions->Lines().back().text, "[a door creaks, behind you]");
}

// The ambience volume is the weather's: rain or night, and thunder; everything else is an effect.
TEST_F(PauseSettingsTest, TheWeatherAloneIsOnTheAmbienceBus) {
  int ambience = 0, effects = 0;
  for (const auto& e : world->GetScene().Entities())
    for (const AudioSource* s : e->GetComponents<AudioSource>()) {
      SCOPED_TRACE(e->Name());
      const bool weather = e->Name() == "Weather";
      EXPECT_EQ(s->Bus(), weather ? AudioBus::Ambience : AudioBus::Effects);
      ++(weather ? ambience : effects);
    }
  EXPECT_EQ(ambience, 2);
  EXPECT_GT(effects, 10);
}

}  // namespace
