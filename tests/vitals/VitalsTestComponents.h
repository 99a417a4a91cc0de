#pragma once
// Stand-ins for the components of the player layer that the vitals read: a
// movement that only holds a state, a bag of bonuses set by the test, and a
// concrete entity (as Player, Monster and Structure will be).
#include <cstdint>

#include "platform/engine/Component.h"
#include "vitals/Entity.h"
#include "vitals/ICombatBonus.h"
#include "vitals/IHealthBonus.h"
#include "vitals/IHydrationBonus.h"
#include "vitals/IMoveStateSource.h"

namespace kestrow::testing {

class TestMovement : public Component, public IMoveStateSource {
  public:
    MoveState state = MoveState::IDLE;
    MoveState GetMoveState() const override { return state; }
};

class TestBonus : public Component,
                  public IHealthBonus,
                  public IHydrationBonus,
                  public ICombatBonus {
  public:
    int32_t health = 0;
    int32_t healthRecovery = 0;
    int32_t hydration = 0;
    int32_t damage = 0;
    int32_t defense = 0;

    int32_t GetHealthBonus(int32_t) override { return health; }
    int32_t GetHealthRecoveryBonus() override { return healthRecovery; }
    int32_t GetHydrationBonus(int32_t) override { return hydration; }
    int32_t GetHydrationRecoveryBonus() override { return 0; }
    int32_t GetDamageBonus() override { return damage; }
    int32_t GetDefenseBonus() override { return defense; }
};

class TestSurvivor : public Entity {};

}  // namespace kestrow::testing
