/*
 * Works out from the hand's children what it holds, over several frames: the first Update notes
 * the child, the next fetches its components and starts posing it, and a later one copies its
 * name. Taking and dropping both go through Release, which undoes the hold and clears the
 * references so that the next item is identified afresh.
 */
#include "game/interaction/left_hand.h"

#include "game/interaction/controll_object.h"
#include "game/interaction/hand_object_position.h"
#include "platform/core/entity.h"
#include "platform/physics/rigidbody.h"

namespace Com::Vostrane::Player {

void Left_Hand::Fields(Platform::FieldVisitor& v) { v("Drop_Force", Drop_Force); }

void Left_Hand::Update() {
  Platform::Entity& hand = GetEntity();
  isHand_Empty = hand.GetTransform().Children().empty();
  if (isHand_Empty) {
    if (Controll_Object) {
      Position = nullptr;
      Hand_Object_Name.clear();
      Controll_Object = nullptr;
    }
    return;
  }
  if (!Object_In_Hand) {
    // Identified from the next frame on.
    Object_In_Hand = hand.GetTransform().Children().front();
    return;
  }
  if (!c_HAND_OBJECT_RB) c_HAND_OBJECT_RB = Object_In_Hand->GetComponent<Platform::Rigidbody>();
  if (!Controll_Object) {
    Hand_Object_Name.clear();
    Controll_Object = Object_In_Hand->GetComponent<Player::Controll_Object>();
  } else if (Hand_Object_Name.empty()) {
    // Reached one Update after the component was found, so the name lags the pose by a frame.
    Hand_Object_Name = Controll_Object->Object_Name;
  }
  // The pose is looked up on the rigid body's entity; an item without a body is held at the hand's
  // origin, unrotated.
  Platform::Entity* poseOwner = c_HAND_OBJECT_RB ? &c_HAND_OBJECT_RB->GetEntity() : nullptr;
  Position = poseOwner ? poseOwner->GetComponent<Hand_Object_Position>() : nullptr;
  Hold();
}

void Left_Hand::Hold() {
  if (c_HAND_OBJECT_RB) {
    c_HAND_OBJECT_RB->SetKinematic(true);
    c_HAND_OBJECT_RB->SetUseGravity(false);
    c_HAND_OBJECT_RB->SetCollisionDetection(Platform::CollisionDetection::Discrete);
  }
  Platform::Transform& t = Object_In_Hand->GetTransform();
  if (Position) {
    t.SetLocalRotation(Position->_Rotation_Value);
    t.SetLocalPosition(Position->_Position_Value);
  } else {
    t.SetLocalRotation(Platform::Quat::Identity());
    t.SetLocalPosition(Platform::Vec3{});
  }
}

void Left_Hand::Set_Object_In_Hand(Platform::Entity* item) {
  // Runs before the new item is parented, since Release detaches the hand's first child. With a
  // null item the call is just a release.
  Release();
  if (item) item->SetParent(&GetEntity(), true);
}

void Left_Hand::Drop_Object() {
  if (!isHand_Empty) Release();
}

void Left_Hand::Release() {
  if (c_HAND_OBJECT_RB) {
    // The body has to be dynamic again before the impulse, because a kinematic body does not
    // respond to forces.
    c_HAND_OBJECT_RB->SetKinematic(false);
    c_HAND_OBJECT_RB->SetUseGravity(true);
    // Starting from rest makes the throw depend on Drop_Force and the mass alone: an impulse of 4
    // on a mass of 2 gives speed 2.
    c_HAND_OBJECT_RB->SetVelocity(Platform::Vec3{});
    c_HAND_OBJECT_RB->SetCollisionDetection(Platform::CollisionDetection::Continuous);
    c_HAND_OBJECT_RB->AddForce(c_HAND_OBJECT_RB->GetTransform().Forward() * Drop_Force, Platform::ForceMode::Impulse);
  }
  if (Controll_Object) Controll_Object->isSet_Parent_To_Cabinet = true;
  if (!isHand_Empty && !GetEntity().GetTransform().Children().empty())
    GetEntity().GetTransform().Children().front()->SetParent(nullptr, true);
  Object_In_Hand = nullptr;
  Controll_Object = nullptr;
  Hand_Object_Name.clear();
  c_HAND_OBJECT_RB = nullptr;
}

}  // namespace Com::Vostrane::Player
