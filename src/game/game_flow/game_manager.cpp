/*
 * Runs a level from its first day intro through the repeated days to the extra-life offer and the
 * game over. Awake gathers the scene's parts and the stored settings, Start plays the intro and
 * places the objects, and Update polls flags on the other scripts to decide when a phase begins.
 * The timed steps then run as sequences beside Update. Flags such as isResetCalled, isExtraLife_UI
 * and isGameOverCalled keep Update from starting the same phase again on every frame while one
 * runs.
 */
#include "game/game_flow/game_manager.h"

#include "game/shared/ad_service.h"
#include "game/enemy/ai_base_class.h"
#include "game/escape/garage_shutter.h"
#include "game/escape/main_door_controller.h"
#include "game/game_flow/cut_scenes.h"
#include "game/game_flow/spown_point.h"
#include "game/player/cross_input.h"
#include "game/player/movement.h"
#include "platform/advertising/rewarded_ad.h"
#include "platform/animation/timeline_player.h"
#include "platform/animation/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::Manager {

using namespace Platform;
using EnemySetup::AI_BASE_CLASS;
using InputSystem::Cross_Input;
using Player::Garage_Shutter;
using Player::Main_Door_Controller;
using Player::Movement;
using Player::SpownPoint;

namespace {
// Built once: the sensitivity is read every frame and its key is too long to sit in a string
// without a heap block.
const std::string kSensitivityKey = "MouseSensitivity";
// The start buttons store the mode under this same text, so the two must stay equal.
const std::string kModeKey = "GameMod";
constexpr const char* kMenuScene = "MainMenu";
constexpr float kFadeSeconds = 0.5f;
}  // namespace

GameManager::GameManager() {
  // The event brings a float and the cast drops its fraction: 2.9 selects level 2.
  RegisterEvent("GraphicQuality", [this](float value) { GraphicQuality(static_cast<int>(value)); });
}

void GameManager::Fields(FieldVisitor& v) {
  v("c_Slider", c_Slider);
  v("c_DropDown", c_DropDown);
  v("Defult_Sensitivity", Defult_Sensitivity);
  v("s_CutScenes", s_CutScenes);
  v("CutSceneBG", CutSceneBG);
  v("CutSceneText", CutSceneText);
  v("g_All_Ui", g_All_Ui);
  v("Available_Days", Available_Days);
  v("Day", Day);
  v("g_GameOver", g_GameOver);
  v("g_GameOver_Text", g_GameOver_Text);
  v("c_Game_Over_BG", c_Game_Over_BG);
  v("_Get_Extra_Life_By_Ad", _Get_Extra_Life_By_Ad);
  v("g_Extra_Life_Ui", g_Extra_Life_Ui);
  v("_Big_Object_Spown_Point", _Big_Object_Spown_Point);
  v("_Big_Object", _Big_Object);
  v("_Big_Object_Number", _Big_Object_Number);
  v("_Small_Object_Spown_Point", _Small_Object_Spown_Point);
  v("_Small_Object", _Small_Object);
  v("_Small_Object_Number", _Small_Object_Number);
  v("_House_Inside_Object_Spown_Point", _House_Inside_Object_Spown_Point);
  v("_House_Inside_Objects", _House_Inside_Objects);
  v("_House_Inside_Object_Number", _House_Inside_Object_Number);
  v("_Shotgun_Spown_Point", _Shotgun_Spown_Point);
  v("_Shotgun", _Shotgun);
  v("_Shotgun_Number", _Shotgun_Number);
  v("_Main_UI", _Main_UI);
  v("_Blood_Spot", _Blood_Spot);
}

void GameManager::Awake() {
  Scene& scene = GetScene();
  s_Input = scene.FindFirst<Cross_Input>();
  s_Ad_MOB = scene.FindFirst<Ad_Service>();

  if (c_Slider) c_Slider->SetValue(GetWorld().Settings().GetFloat(kSensitivityKey, Defult_Sensitivity));
  if (c_DropDown) {
    // Its entries are the quality levels; a dropdown left empty would hold no index at all.
    if (c_DropDown->Options().empty()) c_DropDown->SetOptions(Device::QualityNames());
    c_DropDown->SetValue(GetWorld().GetDevice().QualityLevelIndex());
  }

  c_Director = GetEntity().GetComponent<TimelinePlayer>();
  s_AudioPlayer = GetEntity().GetComponent<AudioSource>();

  s_Movement = scene.FindFirst<Movement>();
  s_Enemy = scene.FindFirst<AI_BASE_CLASS>();
  // Kept for the resets, which send the enemy back to where the level placed it.
  if (s_Enemy) _Enemy_Start_Point = s_Enemy->GetTransform().Position();

  s_Main_Door_Escape = scene.FindFirst<Main_Door_Controller>();
  s_Shutter_Escape = scene.FindFirst<Garage_Shutter>();

  // Runs after the enemy lookup, because the mode may switch that enemy on or off.
  GameMod();
}

void GameManager::GameMod() {
  // With no stored mode the level is played as Easy.
  _GetGameMod = GetWorld().Settings().GetString(kModeKey, "Easy");
  if (_GetGameMod == "Practice") {
    isPractice = true;
  } else if (_GetGameMod == "Easy") {
    isEasy = true;
  } else if (_GetGameMod == "Hard") {
    isHard = true;
  }
  // Hard, or an unknown mode, keeps the enemy as the level placed it.
  if (!s_Enemy) return;
  if (isPractice) {
    s_Enemy->GetEntity().SetActive(false);
  } else if (isEasy) {
    s_Enemy->GetEntity().SetActive(true);
  }
}

void GameManager::Start() {
  if (g_Extra_Life_Ui) g_Extra_Life_Ui->SetActive(false);
  GetWorld().GetDevice().SetTargetFrameRate(60);
  StartDayIntro();
  Spowner();
}

std::string GameManager::DayText() const { return "Day " + std::to_string(Day); }

// Each group has its own counter, so one that runs out of points doesn't stop the groups after it.
void GameManager::Spowner() {
  SpownGroup(_Big_Object_Spown_Point, _Big_Object, _Big_Object_Number, "_Big_Object");
  SpownGroup(_Small_Object_Spown_Point, _Small_Object, _Small_Object_Number, "_Small_Object");
  SpownGroup(_House_Inside_Object_Spown_Point, _House_Inside_Objects, _House_Inside_Object_Number,
             "_House_Inside_Objects");
  SpownGroup(_Shotgun_Spown_Point, _Shotgun, _Shotgun_Number, "_Shotgun");
}

// Places one copy of each template, in list order, at a randomly drawn free point. With 3
// templates and 5 free points, the counter goes from 0 to 3 and two points stay free; with only 2
// free points, the third template is left out and logged. The counter belongs to the caller and
// keeps its value, so a second call doesn't place the same templates again.
void GameManager::SpownGroup(std::vector<Ref<SpownPoint>>& points, std::vector<TemplateRef>& templates,
                             int& counter, const char* group) {
  auto isFree = [](const Ref<SpownPoint>& p) { return p && !p->isSpown; };
  const int pointCount = static_cast<int>(points.size());
  while (counter < static_cast<int>(templates.size())) {
    // Redrawing until a free point comes up would never end once the group runs out of them.
    bool anyFree = false;
    for (auto& p : points) anyFree = anyFree || isFree(p);
    if (!anyFree) {
      Log::Warning("GameManager: " + std::string(group) + " has " + std::to_string(templates.size()) +
                   " templates but too few free spawn points; " +
                   std::to_string(templates.size() - static_cast<size_t>(counter)) + " left unplaced");
      return;
    }
    int index = GetWorld().GetRandom().Range(0, pointCount);
    // A taken or missing point costs only a new draw; the counter hasn't moved, so the same
    // template is tried again.
    if (!isFree(points[static_cast<size_t>(index)])) continue;
    Spown_Object(index, counter, templates, points);
    ++counter;
    // The mark sits on the point itself, so a point listed in two groups is still used once.
    points[static_cast<size_t>(index)]->isSpown = true;
  }
}

// Expects both indexes to be in range and the point to exist, which SpownGroup has checked. Only
// the point's position is used, not its rotation.
void GameManager::Spown_Object(int Number, int Object_Number, const std::vector<TemplateRef>& _Game_Object_Want_To_Spown,
                               const std::vector<Ref<SpownPoint>>& Spwon_Point) {
  Vec3 at = Spwon_Point[static_cast<size_t>(Number)]->GetTransform().Position();
  GetScene().Instantiate(_Game_Object_Want_To_Spown[static_cast<size_t>(Object_Number)], at, Quat::Identity(),
                         nullptr);
}

void GameManager::Update() {
  // Set but never cleared in this update, so an escape still counts if the door's flag drops
  // later.
  if (s_Main_Door_Escape && s_Main_Door_Escape->isEscapeCo) isEscape = true;
  if (s_Shutter_Escape && s_Shutter_Escape->isEscape_Co) isEscape = true;
  if (isEscape && s_Enemy) s_Enemy->GetEntity().SetActive(false);

  // Without the intro asset no intro counts as playing, so the game starts and its UI shows at
  // once.
  isCutScene = s_CutScenes && s_CutScenes->isCutScenePlaying;
  if (!isCutScene) {
    isGameStart = true;
    if (_Main_UI && !_Main_UI->ActiveSelf()) _Main_UI->SetActive(true);
  } else if (_Main_UI && _Main_UI->ActiveSelf()) {
    _Main_UI->SetActive(false);
  }

  Game_Setting();
  Reset_Game_Play();
}

// Carries the sensitivity from the slider to the store and from there to the input. If the slider
// reads 3 and the store 2, the store becomes 3 and the input gets 3 in the same frame.
void GameManager::Game_Setting() {
  SettingsStore& settings = GetWorld().Settings();
  // Writes only on a difference, so an untouched slider causes no store write each frame.
  if (c_Slider && settings.GetFloat(kSensitivityKey, Defult_Sensitivity) != c_Slider->Value())
    settings.SetFloat(kSensitivityKey, c_Slider->Value());
  // Read back from the store, so the saved value reaches the input even in a level without a
  // slider.
  float stored = settings.GetFloat(kSensitivityKey, Defult_Sensitivity);
  if (s_Input && stored != s_Input->_MouseSensitivity) s_Input->_MouseSensitivity = stored;
}

// True while the player is caught: movement is off and a living enemy is attacking. A level that
// lacks either one never resets.
bool GameManager::isReset() const {
  return s_Movement && s_Enemy && !s_Movement->isMove && s_Enemy->isAttack && !s_Enemy->isDead;
}

// Spends the days first, then the extra lives, then ends the game. With Available_Days at 2, the
// first catch leaves 1 and the second leaves 0. When that second reset clears isResetCalled,
// isExtraLife turns true, so the third catch opens the offer, or the game over if no extra life is
// left.
void GameManager::Reset_Game_Play() {
  const bool caught = isReset();
  if (caught && isExtraLife && !isExtraLife_UI) {
    if (_Get_Extra_Life_By_Ad > 0) {
      StartSequence(Extra_Life_UI());
      isExtraLife_UI = true;
    } else if (!isGameOverCalled) {
      StartSequence(GameOver());
      isGameOverCalled = true;
    }
  }

  // A one-time request: cleared in the same pass, so it starts a single reset.
  if (isExtraLife_Co) {
    StartSequence(ResetCo_Extra_Life());
    isExtraLife_Co = false;
  }

  if (caught && Available_Days > 0) {
    // The catch stays true until ReleasePlayer gives movement back; without this check every frame
    // of the reset would use up a day.
    if (isResetCalled) return;
    // Raised before the reset starts, so the intro inside it shows the new day.
    ++Day;
    StartSequence(ResetCo());
    isResetCalled = true;
    --Available_Days;
    Log::Write("Restart Called");
    return;
  }
  if (!caught && Available_Days > 0) return;

  // The last day's reset runs to its end before the extra-life phase opens.
  if (!isResetCalled && !isExtraLife) isExtraLife = true;
}

void GameManager::GraphicQuality(int Value) { GetWorld().GetDevice().SetQualityLevel(Value, true); }

// The day text is built at this call, so a later change of Day doesn't touch an intro already
// running.
void GameManager::StartDayIntro() {
  if (s_CutScenes)
    StartSequence(s_CutScenes->SceneOneCo(CutSceneBG, CutSceneText, c_Director, DayText(), s_AudioPlayer));
}

// Zero without a timeline, so the resets add no wait for it.
float GameManager::TimelineSeconds() const { return c_Director ? c_Director->Duration() : 0.0f; }

// Starts the fade and returns at once; callers wait for themselves. Alpha 1 shows the blood, 0
// clears it.
void GameManager::FadeBlood(float alpha) {
  if (_Blood_Spot) Tween::Fade(_Blood_Spot.Get(), alpha, kFadeSeconds);
}

// A level without an ad manager still resets; the ads are only skipped.
void GameManager::RequestAds() {
  if (!s_Ad_MOB) return;
  s_Ad_MOB->RequestBanner();
  s_Ad_MOB->Request_Reward_AD();
}

// Shows only an ad that has finished loading; the reset never waits for one.
void GameManager::ShowLoadedRewardAd() {
  if (s_Ad_MOB && s_Ad_MOB->isRewardedLoaded()) s_Ad_MOB->Show_Reward_AD();
}

// Turning isMove on makes isReset false, so clearing the flags in the same step readies the next
// catch without setting off a new one.
void GameManager::ReleasePlayer() {
  if (s_Movement) {
    s_Movement->isMove = true;
    s_Movement->isJumpScare = false;
  }
  isGameOverCalled = false;
  isResetCalled = false;
}

// Called after ReleasePlayer in both resets, so the player can move before the enemy's attack is
// cleared.
void GameManager::ReleaseEnemy() {
  if (!s_Enemy) return;
  if (s_Enemy->c_Agent) s_Enemy->c_Agent->SetEnabled(true);
  s_Enemy->isAttack = false;
}

// One lost day, from the catch to the next morning. The fixed waits add up to 6.5 seconds, so a
// 6-second timeline gives control back after 12.5.
Sequence GameManager::ResetCo() {
  runningSequence_ = "ResetCo";
  RequestAds();
  co_await Wait(0.5f);
  FadeBlood(1);
  co_await Wait(4.0f);
  StartDayIntro();
  co_await Wait(2.0f);
  FadeBlood(0);
  // The enemy goes back while the player is still held.
  if (s_Enemy) s_Enemy->Reset_Position(_Enemy_Start_Point);
  co_await Wait(TimelineSeconds());
  ReleasePlayer();
  ShowLoadedRewardAd();
  ReleaseEnemy();
  runningSequence_ = "";
}

// Only opens the offer. Its caller sets isExtraLife_UI, which stays set until ResetCo_Extra_Life
// has run.
Sequence GameManager::Extra_Life_UI() {
  runningSequence_ = "Extra_Life_UI";
  if (g_All_Ui) g_All_Ui->SetActive(false);
  FadeBlood(1);
  co_await Wait(2.0f);
  if (g_Extra_Life_Ui) g_Extra_Life_Ui->SetActive(true);
  runningSequence_ = "";
}

// Like ResetCo but without the first 4.5 seconds, because the offer has already brought up the
// blood.
Sequence GameManager::ResetCo_Extra_Life() {
  runningSequence_ = "ResetCo_Extra_Life";
  RequestAds();
  StartDayIntro();
  co_await Wait(2.0f);
  FadeBlood(0);
  if (s_Enemy) s_Enemy->Reset_Position(_Enemy_Start_Point);
  co_await Wait(TimelineSeconds());
  ReleasePlayer();
  ShowLoadedRewardAd();
  co_await Wait(1.0f);
  --_Get_Extra_Life_By_Ad;
  if (g_Extra_Life_Ui) g_Extra_Life_Ui->SetActive(false);
  // Cleared only now, so the next catch is judged by the lowered count: a single extra life has
  // gone from 1 to 0, and that catch ends the game.
  isExtraLife_UI = false;
  ReleaseEnemy();
  runningSequence_ = "";
}

// Both game overs run the same steps; only the waits differ.
Sequence GameManager::GameOverSteps(const char* name, float afterBlood, float afterPanel, float afterBackground,
                                    float afterLabel) {
  runningSequence_ = name;
  FadeBlood(1);
  co_await Wait(afterBlood);
  isGameOver = true;
  // Hidden before its panel opens, so the text appears only after the background has faded in.
  if (g_GameOver_Text) g_GameOver_Text->GetEntity().SetActive(false);
  if (g_GameOver) g_GameOver->SetActive(true);
  co_await Wait(afterPanel);
  if (c_Game_Over_BG) Tween::Fade(c_Game_Over_BG.Get(), 1.0f, kFadeSeconds);
  co_await Wait(afterBackground);
  if (g_GameOver_Text) g_GameOver_Text->GetEntity().SetActive(true);
  co_await Wait(afterLabel);
  GetWorld().RequestSceneLoad(kMenuScene);
}

// The waits add up to 10 seconds before the menu loads, against 5 for giving up.
Sequence GameManager::GameOver() { return GameOverSteps("GameOver", 2.0f, 3.0f, 1.0f, 4.0f); }
Sequence GameManager::GameOver_For_Give_UP() { return GameOverSteps("GameOver_For_Give_UP", 0.5f, 0.5f, 1.0f, 3.0f); }

}  // namespace Com::Vostrane::Manager
