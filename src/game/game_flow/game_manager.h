// GameManager: runs one game in the level. It reads the mode, places the loose items on random
// spawn points, starts the day intro, and each frame watches the escape routes, the intro, the
// look-sensitivity slider and the enemy's catch, deciding between a day reset, the extra-life
// offer and game over.
#pragma once

#include <string>
#include <vector>

#include "game/shared/game_state.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/core/sequence.h"

namespace Platform {
class Entity;
class Image;
class TextLabel;
class Slider;
class Dropdown;
class TimelinePlayer;
class AudioSource;
}  // namespace Platform

namespace Com::Vostrane::InputSystem {
class Cross_Input;
}
namespace Com::Vostrane::ScriptableSetup {
class CutScenes;
}
namespace Com::Vostrane::EnemySetup {
class AI_BASE_CLASS;
}
namespace Com::Vostrane::Player {
class Movement;
class SpownPoint;
class Main_Door_Controller;
class Garage_Shutter;
}  // namespace Com::Vostrane::Player

namespace Com::Vostrane::Manager {

class Ad_Service;

class GameManager : public Game_State {
 public:
  Platform::Ref<InputSystem::Cross_Input> s_Input;
  Platform::Ref<Platform::Slider> c_Slider;
  Platform::Ref<Platform::Dropdown> c_DropDown;
  float Defult_Sensitivity = 5;
  Platform::Ref<ScriptableSetup::CutScenes> s_CutScenes;
  Platform::Ref<Platform::Image> CutSceneBG;
  Platform::Ref<Platform::TextLabel> CutSceneText;
  Platform::Ref<Platform::TimelinePlayer> c_Director;
  Platform::Ref<Platform::Entity> g_All_Ui;
  Platform::Ref<Player::Movement> s_Movement;
  Platform::Ref<EnemySetup::AI_BASE_CLASS> s_Enemy;
  Platform::Vec3 _Enemy_Start_Point{};
  int Available_Days = 2;
  int Day = 1;
  bool isResetCalled = false;
  Platform::Ref<Platform::Entity> g_GameOver;
  Platform::Ref<Platform::TextLabel> g_GameOver_Text;
  Platform::Ref<Platform::Image> c_Game_Over_BG;
  int _Get_Extra_Life_By_Ad = 2;
  Platform::Ref<Platform::Entity> g_Extra_Life_Ui;
  bool isGameOver = false;
  bool isGameOverCalled = false;
  bool isExtraLife = false;
  bool isExtraLife_Co = false;
  bool isExtraLife_UI = false;
  Platform::Ref<Player::Main_Door_Controller> s_Main_Door_Escape;
  Platform::Ref<Player::Garage_Shutter> s_Shutter_Escape;
  std::vector<Platform::Ref<Player::SpownPoint>> _Big_Object_Spown_Point;
  std::vector<Platform::TemplateRef> _Big_Object;
  int _Big_Object_Number = 0;
  std::vector<Platform::Ref<Player::SpownPoint>> _Small_Object_Spown_Point;
  std::vector<Platform::TemplateRef> _Small_Object;
  int _Small_Object_Number = 0;
  std::vector<Platform::Ref<Player::SpownPoint>> _House_Inside_Object_Spown_Point;
  std::vector<Platform::TemplateRef> _House_Inside_Objects;
  int _House_Inside_Object_Number = 0;
  std::vector<Platform::Ref<Player::SpownPoint>> _Shotgun_Spown_Point;
  std::vector<Platform::TemplateRef> _Shotgun;
  int _Shotgun_Number = 0;
  Platform::Ref<Platform::AudioSource> s_AudioPlayer;
  std::string _GetGameMod;
  Platform::Ref<Platform::Entity> _Main_UI;
  Platform::Ref<Platform::Image> _Blood_Spot;
  Platform::Ref<Ad_Service> s_Ad_MOB;

  GameManager();

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  // Bound to the quality dropdown by the level.
  void GraphicQuality(int Value);

  // The day-reset, extra-life and game-over sequences, unstarted.
  Platform::Sequence ResetCo_Extra_Life();
  Platform::Sequence GameOver_For_Give_UP();

  // True when the enemy has caught the player.
  bool isReset() const;
  // The reset, offer or game-over sequence under way ("" when none), for reports.
  const char* RunningSequence() const { return runningSequence_; }

 private:
  Platform::Sequence ResetCo();
  Platform::Sequence Extra_Life_UI();
  Platform::Sequence GameOver();

  void GameMod();
  void Spowner();
  void SpownGroup(std::vector<Platform::Ref<Player::SpownPoint>>& points,
                  std::vector<Platform::TemplateRef>& templates, int& counter, const char* group);
  void Spown_Object(int Number, int Object_Number, const std::vector<Platform::TemplateRef>& _Game_Object_Want_To_Spown,
                    const std::vector<Platform::Ref<Player::SpownPoint>>& Spwon_Point);
  void Game_Setting();
  void Reset_Game_Play();
  std::string DayText() const;
  void StartDayIntro();
  float TimelineSeconds() const;
  void FadeBlood(float alpha);
  void RequestAds();
  void ShowLoadedRewardAd();
  void ReleasePlayer();
  void ReleaseEnemy();
  const char* runningSequence_ = "";
  Platform::Sequence GameOverSteps(const char* name, float afterBlood, float afterPanel, float afterBackground, float afterLabel);
};

}  // namespace Com::Vostrane::Manager
