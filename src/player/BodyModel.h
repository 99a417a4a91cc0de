#pragma once
// The player's figure: head, torso, hips, upper and lower arms and legs, hands
// and feet, built from primitive shapes under the body nodes of the template,
// and moved every frame from the Animator's parameters: a walk that becomes a
// run with speed, crawling, swimming, climbing, the tucked legs of a jump, the
// limp limbs of the dead, and still arms while the hands hold something (the
// body pose raises the whole arm node then). The body pose keeps turning and
// squashing the body node as a whole; this moves the joints inside it.
//
// Clothes take the colour of what the equipment slots hold; the held item of
// the hotbar shows in the right hand as its ItemModel. Runs headless too, so
// a test can read the pose. Where nobody can ever see the figure (a dedicated
// server, a world nobody watches such as a bot's) it is neither built nor
// posed: the limbs carry shapes only, never a collider, and a thousand figures
// cost the server's frame and a bot's memory.
#include <array>
#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/MathUtil.h"

namespace kestrow {

class Animator;
class ItemModel;
class MeshShape;
class PlayerEquipment;
class PlayerHotbar;

// What the figure is doing, read from the animator.
enum class Gait { Standing, Walking, Running, Crawling, Swimming, Climbing, Jumping, Dead };

class BodyModel : public Component {
  public:
    // The joint angles of one frame, in degrees. Pitch about the joint's
    // sideways axis: negative swings a limb forward (a hip) or bends it
    // forward (an elbow); positive bends a knee back.
    struct Joints {
        float leftHip = 0, rightHip = 0, leftKnee = 0, rightKnee = 0;
        float leftShoulder = 0, rightShoulder = 0, leftElbow = 0, rightElbow = 0;
        float shoulderSpread = 0;  // arms out to the sides
        float torsoLean = 0;       // forward
    };
    // Inputs of the pose, for tests and tools.
    struct Motion {
        Gait gait = Gait::Standing;
        float speed = 0;  // metres per second along the ground (or the ladder)
        bool holding = false;
    };

    // Template fields.
    Animator* animator = nullptr;  // default: the Animator of this object
    Transform* body = nullptr;     // legs, hips, torso hang here (the feet at its pivot)
    Transform* head = nullptr;     // the head's shapes hang here
    Transform* arms = nullptr;     // the shoulders hang here
    PlayerEquipment* equipment = nullptr;
    PlayerHotbar* hotbar = nullptr;
    glm::vec4 skinColor{0.86f, 0.68f, 0.54f, 1};
    glm::vec4 hairColor{0.28f, 0.18f, 0.1f, 1};
    glm::vec4 underClothColor{0.42f, 0.4f, 0.36f, 1};  // legs without trousers
    float runSpeed = 6.5f;                             // from here on the walk is a run

    // The gait the parameters ask for.
    Gait gait() const;
    const Joints& joints() const { return joints_; }
    float phase() const { return phase_; }
    // The model shown in the right hand; blank for none, or when the weapon
    // mount's held model is in the hand instead (HeldItemMotion puts it there).
    std::string heldModel() const;
    // The right hand's grip (null until the figure is built, or when it never is).
    Transform* hand() const { return hand_; }

    // The joint angles for a motion at a point of its cycle (radians, 0..2 pi).
    static Joints Pose(const Motion& motion, float phase, float runSpeed);
    // The cloth colour for a worn item, by the words in its name.
    static glm::vec4 ClothColor(std::string_view itemName);

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    enum Limb {
        kLeftHip,
        kRightHip,
        kLeftKnee,
        kRightKnee,
        kLeftShoulder,
        kRightShoulder,
        kLeftElbow,
        kRightElbow,
        kTorso,
        kLimbCount
    };
    enum Cloth { kShirt, kSleeves, kTrousers, kBoots, kCap, kClothCount };

    void Build();
    Transform* Joint(const char* name, Transform* parent, const Vector3& at);
    MeshShape* Shape(Transform* parent, const char* kind, const Vector3& size,
                     const Vector3& center, const glm::vec4& color);
    void Dress();
    void Hold();
    void Apply();
    bool Unseen() const;

    bool unseen_ = false;
    std::array<Transform*, kLimbCount> limbs_{};
    std::array<std::vector<MeshShape*>, kClothCount> cloth_;
    Transform* hand_ = nullptr;
    ItemModel* held_ = nullptr;
    Joints joints_;
    float phase_ = 0;
};

}  // namespace kestrow
