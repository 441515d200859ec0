#include "app/game_report.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "game/enemy/ai_base_class.h"
#include "game/game_flow/game_manager.h"
#include "game/interaction/call_methods.h"
#include "game/interaction/read_ray.h"
#include "game/player/movement.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"

namespace App {

namespace {

// The report is flat: a few scalars and positions, so a small writer does (the JSON library
// stays inside the platform). Keys print in sorted order, numbers as their shortest exact text.
std::string Number(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  std::string s(buf, end);
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}
std::string Bool(bool b) { return b ? "true" : "false"; }
std::string String(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}
std::string Position(const Platform::Entity& e) {
  Platform::Vec3 p = e.GetTransform().Position();
  return "[" + Number(p.x) + "," + Number(p.y) + "," + Number(p.z) + "]";
}

// What the enemy is about, most telling first: a knocked-out enemy may still hold a chase.
const char* EnemyState(const Com::Vostrane::EnemySetup::AI_BASE_CLASS& ai) {
  // Practice, or after an escape began: it does nothing at all.
  if (!ai.GetEntity().ActiveInHierarchy()) return "inactive";
  if (ai.isDead) return "knocked out";
  if (ai.isAttack) return "attacking";
  if (ai.isGoingToSound) return "going to a noise";
  if (ai.isChessingPlayer) return "chasing";
  return "patrol";
}

}  // namespace

std::string GameReport(Platform::World& world) {
  const std::string null = "null";
  std::map<std::string, std::string> r;
  Platform::Scene& scene = world.GetScene();
  r["scene"] = String(scene.Name());
  r["frame"] = std::to_string(world.GetTime().FrameCount());
  r["time"] = Number(world.GetTime().GameTime());
  auto* gm = scene.FindFirst<Com::Vostrane::Manager::GameManager>();
  r["isPractice"] = gm ? Bool(gm->isPractice) : null;
  r["isEasy"] = gm ? Bool(gm->isEasy) : null;
  r["isHard"] = gm ? Bool(gm->isHard) : null;
  r["Day"] = gm ? std::to_string(gm->Day) : null;
  r["Available_Days"] = gm ? std::to_string(gm->Available_Days) : null;
  r["isCutScene"] = gm ? Bool(gm->isCutScene) : null;
  r["isGameStart"] = gm ? Bool(gm->isGameStart) : null;
  r["isEscape"] = gm ? Bool(gm->isEscape) : null;
  r["_Get_Extra_Life_By_Ad"] = gm ? std::to_string(gm->_Get_Extra_Life_By_Ad) : null;
  r["isExtraLife"] = gm ? Bool(gm->isExtraLife) : null;
  r["isExtraLife_UI"] = gm ? Bool(gm->isExtraLife_UI) : null;
  r["isGameOver"] = gm ? Bool(gm->isGameOver) : null;
  r["sequence"] = gm ? String(gm->RunningSequence()) : null;
  auto* mv = scene.FindFirst<Com::Vostrane::Player::Movement>();
  r["player"] = mv ? Position(mv->GetEntity()) : null;
  r["isMove"] = mv ? Bool(mv->isMove) : null;
  // What the player holds (as the controller last read it), what the look ray rests on, and the
  // shells in the shotgun.
  auto* hands = scene.FindFirst<Com::Vostrane::Player::Call_Methods>();
  r["held"] = hands ? String(hands->_HAND_OBJECT_NAME) : null;
  r["shells"] = hands ? std::to_string(hands->_Shotgun_Ammo) : null;
  auto* look = scene.FindFirst<Com::Vostrane::Player::Read_Ray>();
  Platform::Entity* looked = look ? look->Read_Hited() : nullptr;
  r["lookingAt"] = looked ? String(looked->Name()) : null;
  // The enemy may be switched off (Practice): look at every entity, active or not.
  Com::Vostrane::EnemySetup::AI_BASE_CLASS* ai = nullptr;
  for (auto& e : scene.Entities())
    if (auto* a = e->GetComponent<Com::Vostrane::EnemySetup::AI_BASE_CLASS>()) {
      ai = a;
      break;
    }
  r["enemy"] = ai ? Position(ai->GetEntity()) : null;
  r["enemyActive"] = ai ? Bool(ai->GetEntity().ActiveInHierarchy()) : null;
  r["isAttack"] = ai ? Bool(ai->isAttack) : null;
  r["isChessingPlayer"] = ai ? Bool(ai->isChessingPlayer) : null;
  r["isDead"] = ai ? Bool(ai->isDead) : null;
  r["enemyState"] = ai ? String(EnemyState(*ai)) : null;
  r["enemySpeed"] = ai && ai->c_Agent ? Number(ai->c_Agent->Speed()) : null;
  std::string out = "{";
  for (const auto& [key, value] : r) out += (out.size() > 1 ? "," : "") + String(key) + ":" + value;
  return out + "}";
}

}  // namespace App
