#pragma once
// A felled tree falls over before it goes. On a client, the moment its health
// runs out it tips over about its foot, away from the last blow this client
// saw, gathering speed like a falling trunk, and lies there until the server
// takes it away; when it grows back (health above 0 again) it stands as it
// stood. A tree has no physics body to fall with, and needs none: the fall is
// only its look (on a host, its collider lies down with it).
#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class Combat;
class Health;

class FelledFall : public Component {
  public:
    Health* health = nullptr;  // default: the Health of this object
    Combat* combat = nullptr;  // default: the Combat of this object
    float fallSeconds = 1.2f;
    float fallDegrees = 86;

    // The tilt `t` seconds into the fall: from 0, faster and faster, to
    // `degrees` at `seconds`, then held.
    static float FallAngle(float t, float seconds, float degrees);
    bool fallen() const { return fallen_; }

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    void StartFall();
    void StandUp();

    bool seen_ = false;  // whether wasAlive_ holds a value yet
    bool wasAlive_ = true;
    bool fallen_ = false;
    float fallTime_ = 0;
    Quaternion upright_{1, 0, 0, 0};
    Vector3 axis_{1, 0, 0};
};

}  // namespace kestrow
