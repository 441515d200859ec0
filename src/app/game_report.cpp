#include "app/game_report.h"

#include <nlohmann/json.hpp>

#include "game/enemy/ai_base_class.h"
#include "game/game_flow/game_manager.h"
#include "game/player/movement.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace App {

namespace {

nlohmann::json Position(const Platform::Entity& e) {
  Platform::Vec3 p = e.GetTransform().Position();
  return {p.x, p.y, p.z};
}

}  // namespace

std::string GameReport(Platform::World& world) {
  using nlohmann::json;
  Platform::Scene& scene = world.GetScene();
  json r = json::object();
  r["scene"] = scene.Name();
  r["frame"] = world.GetTime().FrameCount();
  r["time"] = world.GetTime().GameTime();
  auto* gm = scene.FindFirst<Com::Vostrane::Manager::GameManager>();
  r["isPractice"] = gm ? json(gm->isPractice) : json(nullptr);
  r["isEasy"] = gm ? json(gm->isEasy) : json(nullptr);
  r["isHard"] = gm ? json(gm->isHard) : json(nullptr);
  r["Day"] = gm ? json(gm->Day) : json(nullptr);
  r["Available_Days"] = gm ? json(gm->Available_Days) : json(nullptr);
  r["isCutScene"] = gm ? json(gm->isCutScene) : json(nullptr);
  r["isGameStart"] = gm ? json(gm->isGameStart) : json(nullptr);
  r["isEscape"] = gm ? json(gm->isEscape) : json(nullptr);
  r["_Get_Extra_Life_By_Ad"] = gm ? json(gm->_Get_Extra_Life_By_Ad) : json(nullptr);
  r["isExtraLife"] = gm ? json(gm->isExtraLife) : json(nullptr);
  r["isExtraLife_UI"] = gm ? json(gm->isExtraLife_UI) : json(nullptr);
  r["isGameOver"] = gm ? json(gm->isGameOver) : json(nullptr);
  r["sequence"] = gm ? json(gm->RunningSequence()) : json(nullptr);
  auto* mv = scene.FindFirst<Com::Vostrane::Player::Movement>();
  r["player"] = mv ? Position(mv->GetEntity()) : json(nullptr);
  r["isMove"] = mv ? json(mv->isMove) : json(nullptr);
  // The enemy may be switched off (Practice): look at every entity, active or not.
  Com::Vostrane::EnemySetup::AI_BASE_CLASS* ai = nullptr;
  for (auto& e : scene.Entities())
    if (auto* a = e->GetComponent<Com::Vostrane::EnemySetup::AI_BASE_CLASS>()) {
      ai = a;
      break;
    }
  r["enemy"] = ai ? Position(ai->GetEntity()) : json(nullptr);
  r["enemyActive"] = ai ? json(ai->GetEntity().ActiveInHierarchy()) : json(nullptr);
  r["isAttack"] = ai ? json(ai->isAttack) : json(nullptr);
  r["isChessingPlayer"] = ai ? json(ai->isChessingPlayer) : json(nullptr);
  r["isDead"] = ai ? json(ai->isDead) : json(nullptr);
  return r.dump();
}

}  // namespace App
