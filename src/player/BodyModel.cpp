/*
 * Builds a jointed figure from simple shapes and animates it in code. Awake creates the pieces
 * unless nobody can see them; after that each LateUpdate derives a gait from the animator's
 * parameters, advances a shared cycle phase by the distance travelled, has Pose turn both into
 * joint angles, and applies them. It then recolours the clothing pieces from the equipment and
 * shows the selected hotbar item in the right hand. Build fills limbs_, cloth_ and hand_, which
 * the later steps use; a missing body, head or arms node leaves its entries empty, and those steps
 * skip them.
 */
#include "player/BodyModel.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "items/Item.h"
#include "items/ScriptableItem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/BodyPose.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkServer.h"
#include "platform/render/MeshShape.h"
#include "player/ItemModel.h"
#include "player/PlayerEquipment.h"
#include "player/PlayerHotbar.h"

namespace kestrow {

KESTROW_COMPONENT(BodyModel) {
    type.Ref("animator", &BodyModel::animator);
    type.Ref("body", &BodyModel::body);
    type.Ref("head", &BodyModel::head);
    type.Ref("arms", &BodyModel::arms);
    type.Ref("equipment", &BodyModel::equipment);
    type.Ref("hotbar", &BodyModel::hotbar);
    type.Field("skinColor", &BodyModel::skinColor);
    type.Field("hairColor", &BodyModel::hairColor);
    type.Field("underClothColor", &BodyModel::underClothColor);
    type.Field("runSpeed", &BodyModel::runSpeed);
}

namespace {

constexpr float kTwoPi = 6.2831853f;

// Alpha is left alone, so a darker piece does not also turn transparent.
glm::vec4 Darker(const glm::vec4& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Metres the figure travels in one full cycle of its limbs.
float Stride(Gait gait) {
    // LateUpdate divides speed by this: walking at 1.7 m/s makes one full cycle a second, and
    // running at 5.2 m/s makes two.
    switch (gait) {
        case Gait::Walking:
            return 1.7f;
        case Gait::Running:
            return 2.6f;
        case Gait::Crawling:
            return 0.8f;
        case Gait::Climbing:
            return 0.9f;
        case Gait::Swimming:
            return 2.2f;
        default:
            // Zero means the gait has no cycle; LateUpdate tests for it before dividing.
            return 0;
    }
}

}  // namespace

void BodyModel::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    // Decided once: a world that becomes visible after Awake does not get a figure from this
    // component, since LateUpdate looks only at the stored answer.
    unseen_ = Unseen();
    if (!unseen_) Build();
}

// A joint is an empty node that carries rotation; the visible pieces hang below it. It copies its
// parent's layer at creation, so a whole chain starts out on the layer of its mount.
Transform* BodyModel::Joint(const char* name, Transform* parent, const Vector3& at) {
    GameObject* joint = world().CreateObject(name, parent);
    joint->SetLayer(parent->gameObject().layer());
    joint->transform().SetLocalPosition(at);
    return &joint->transform();
}

MeshShape* BodyModel::Shape(Transform* parent, const char* kind, const Vector3& size,
                            const Vector3& center, const glm::vec4& color) {
    GameObject* piece = world().CreateObject(kind, parent);
    piece->SetLayer(parent->gameObject().layer());
    auto* shape = piece->AddComponent<MeshShape>();
    shape->kind = kind;
    shape->size = size;
    shape->center = center;
    shape->color = color;
    return shape;
}

// Sizes for a figure 1.8 m tall whose feet stand on the body's pivot.
void BodyModel::Build() {
    const glm::vec4 eyes{0.1f, 0.08f, 0.07f, 1};
    if (body) {
        // Heights add up to the ground: hip at 0.95, knee 0.47 lower at 0.48, boot centre 0.44
        // below that at 0.04. The boot is 0.08 high, so its sole is at 0. Changing one length
        // means moving the joints below it.
        Transform* torso = limbs_[kTorso] = Joint("Torso", body, {0, 0.95f, 0});
        // Pieces kept in cloth_ are recoloured by Dress every frame; those whose result is
        // dropped, such as the neck, keep the colour given here.
        cloth_[kShirt].push_back(
            Shape(torso, "box", {0.42f, 0.5f, 0.24f}, {0, 0.3f, 0}, skinColor));
        cloth_[kTrousers].push_back(
            Shape(torso, "box", {0.38f, 0.16f, 0.22f}, {0, 0.02f, 0}, underClothColor));
        Shape(torso, "cylinder", {0.11f, 0.12f, 0.11f}, {0, 0.6f, 0}, skinColor);
        for (int side = 0; side < 2; ++side) {
            float x = side == 0 ? -0.1f : 0.1f;
            // Adding side to the left index relies on each right limb directly following its left
            // one in the enum. Side 0 is the left, at negative x.
            Transform* hip = limbs_[kLeftHip + side] =
                Joint(side == 0 ? "LeftHip" : "RightHip", body, {x, 0.95f, 0});
            cloth_[kTrousers].push_back(
                Shape(hip, "box", {0.16f, 0.47f, 0.18f}, {0, -0.235f, 0}, underClothColor));
            Transform* knee = limbs_[kLeftKnee + side] =
                Joint(side == 0 ? "LeftKnee" : "RightKnee", hip, {0, -0.47f, 0});
            cloth_[kTrousers].push_back(
                Shape(knee, "box", {0.14f, 0.42f, 0.15f}, {0, -0.21f, 0}, underClothColor));
            cloth_[kBoots].push_back(
                Shape(knee, "box", {0.14f, 0.08f, 0.27f}, {0, -0.44f, 0.05f}, skinColor));
        }
    }
    // The head has no joint of its own; its pieces hang straight from the mount and follow it. The
    // cap is a little wider than the skull so that it covers it, and shows hair until headgear
    // tints it. The face looks along +z.
    if (head) {
        Shape(head, "sphere", {0.25f, 0.29f, 0.27f}, {0, 0, 0}, skinColor);
        cloth_[kCap].push_back(
            Shape(head, "sphere", {0.27f, 0.15f, 0.29f}, {0, 0.08f, -0.01f}, hairColor));
        Shape(head, "box", {0.04f, 0.03f, 0.02f}, {-0.055f, 0.02f, 0.13f}, eyes);
        Shape(head, "box", {0.04f, 0.03f, 0.02f}, {0.055f, 0.02f, 0.13f}, eyes);
        Shape(head, "box", {0.035f, 0.06f, 0.04f}, {0, -0.025f, 0.135f}, Darker(skinColor, 0.92f));
    }
    // The arms hang from their own mount, apart from the torso, so they can be raised together
    // without turning the body, and the torso's lean does not move them.
    if (arms) {
        for (int side = 0; side < 2; ++side) {
            float x = side == 0 ? -0.27f : 0.27f;
            Transform* shoulder = limbs_[kLeftShoulder + side] =
                Joint(side == 0 ? "LeftShoulder" : "RightShoulder", arms, {x, 0, 0});
            cloth_[kSleeves].push_back(
                Shape(shoulder, "box", {0.12f, 0.31f, 0.13f}, {0, -0.14f, 0}, skinColor));
            Transform* elbow = limbs_[kLeftElbow + side] =
                Joint(side == 0 ? "LeftElbow" : "RightElbow", shoulder, {0, -0.3f, 0});
            // Forearm and hand stay out of cloth_, so a chest item colours only the upper arm.
            Shape(elbow, "box", {0.1f, 0.27f, 0.1f}, {0, -0.135f, 0}, skinColor);
            Shape(elbow, "box", {0.09f, 0.1f, 0.11f}, {0, -0.31f, 0}, Darker(skinColor, 0.95f));
            if (side == 1) {
                // The grip: the held model's up axis along the fist, pointing
                // forward once the arm is raised.
                hand_ = Joint("Hand", elbow, {0, -0.31f, 0.02f});
                hand_->SetLocalRotation(math::Euler(90, 0, 0));
            }
        }
    }
}

// The order of the tests is the priority. Death overrides everything, and climbing, swimming and
// crawling come before the ground test, so a swimmer with no ground underfoot is not taken for a
// jumper.
Gait BodyModel::gait() const {
    if (!animator) return Gait::Standing;
    if (animator->GetBool("DEAD")) return Gait::Dead;
    if (animator->GetBool("CLIMBING")) return Gait::Climbing;
    if (animator->GetBool("SWIMMING")) return Gait::Swimming;
    if (animator->GetBool("CRAWLING")) return Gait::Crawling;
    if (!animator->GetBool("OnGround")) return Gait::Jumping;
    // Only horizontal movement counts. Both limits are exclusive: exactly runSpeed still walks,
    // and exactly 0.3 still stands, which keeps tiny drifts from moving the legs.
    float speed = std::hypot(animator->GetFloat("DirX"), animator->GetFloat("DirZ"));
    if (speed > runSpeed) return Gait::Running;
    if (speed > 0.3f) return Gait::Walking;
    return Gait::Standing;
}

// Depends on its arguments alone and reads no component state. Phase is in radians, the results in
// degrees. A negative hip or shoulder pitch swings the limb forward, a positive knee folds the
// shin back, and angles a gait does not set keep the defaults of Joints.
BodyModel::Joints BodyModel::Pose(const Motion& motion, float phase, float runSpeed) {
    Joints j;
    float s = std::sin(phase), c = std::cos(phase);
    switch (motion.gait) {
        case Gait::Standing:
            j.leftElbow = j.rightElbow = -8;
            break;
        case Gait::Walking:
        case Gait::Running: {
            // Fades the swing in with speed, reaching full size at 2.5 m/s, so a slow walker takes
            // small steps. At 1.25 m/s, w is 0.5 and the legs swing 14 degrees each way.
            float w = math::Clamp01(motion.speed / 2.5f);
            // The running share starts at 0.5 at runSpeed and reaches 1 when 1.5 m/s faster. With
            // w at 1 the legs then swing 45 degrees, the knees fold by up to 72 more and the arms
            // swing 52.
            float r = motion.gait == Gait::Running
                          ? std::clamp(0.5f + (motion.speed - runSpeed) / 3, 0.5f, 1.0f)
                          : 0.0f;
            float leg = w * (28 + 17 * r), knee = w * (22 + 50 * r), arm = w * (22 + 30 * r);
            j.leftHip = -leg * s;
            j.rightHip = leg * s;
            // The knee folds while its leg swings forward, clearing the ground.
            j.leftKnee = 5 + knee * std::max(0.0f, c);
            j.rightKnee = 5 + knee * std::max(0.0f, -c);
            // Opposite in sign to the hip on the same side, so each arm goes with the other leg.
            j.leftShoulder = arm * s;
            j.rightShoulder = -arm * s;
            j.leftElbow = j.rightElbow = -(12 + 60 * r);
            j.torsoLean = 12 * r;
            break;
        }
        case Gait::Crawling:
            // Face down (the body pose lays the body forward): arms propped
            // below the chest and legs pushing, crossed as in a walk.
            j.leftHip = -25 * s;
            j.rightHip = 25 * s;
            j.leftKnee = 35 + 25 * std::max(0.0f, c);
            j.rightKnee = 35 + 25 * std::max(0.0f, -c);
            j.leftShoulder = -100 + 30 * s;
            j.rightShoulder = -100 - 30 * s;
            j.leftElbow = j.rightElbow = -40;
            break;
        case Gait::Swimming:
            // A breaststroke: both arms reach ahead and sweep out; the legs kick.
            j.leftShoulder = j.rightShoulder = -165 + 55 * (0.5f + 0.5f * s);
            // Spread goes from 0 at phase 0 to 35 degrees at half a cycle, a quarter cycle out of
            // step with the pitch, which moves between -165 and -110. The arms therefore trace a
            // loop instead of going back and forth along one line.
            j.shoulderSpread = 35 * (0.5f - 0.5f * c);
            j.leftElbow = j.rightElbow = -25;
            // Two kicks for each arm stroke. The doubled phase still joins up smoothly when the
            // phase wraps at a full turn.
            j.leftHip = 15 * std::sin(2 * phase);
            j.rightHip = -j.leftHip;
            j.leftKnee = j.rightKnee = 12;
            break;
        case Gait::Climbing:
            // One arm reaches while the opposite leg pushes. At s = 1 the right arm is up at -172
            // and the left at -128, while the left hip is lifted to -60 with its knee at 85 and
            // the right leg is nearly straight down at -10.
            j.leftShoulder = -150 + 22 * s;
            j.rightShoulder = -150 - 22 * s;
            j.leftElbow = j.rightElbow = -35;
            j.leftHip = -35 - 25 * s;
            j.rightHip = -35 + 25 * s;
            j.leftKnee = 60 + 25 * s;
            j.rightKnee = 60 - 25 * s;
            break;
        // Phase is not used here, so the pose is held still for as long as the figure is in the
        // air.
        case Gait::Jumping:
            j.leftHip = -40;
            j.rightHip = -10;
            j.leftKnee = 70;
            j.rightKnee = 30;
            j.leftShoulder = j.rightShoulder = -30;
            j.shoulderSpread = 20;
            j.leftElbow = j.rightElbow = -40;
            break;
        case Gait::Dead:
            // Limp: arms flung out, one knee folded.
            j.shoulderSpread = 60;
            j.leftElbow = j.rightElbow = -10;
            j.leftHip = -10;
            j.rightHip = 10;
            j.leftKnee = 15;
            break;
    }
    // With something in the hands the arm node is raised as a whole; the
    // arms then stay still in it, the left hand helping the right.
    bool freeArms = motion.gait == Gait::Dead || motion.gait == Gait::Climbing ||
                    motion.gait == Gait::Crawling || motion.gait == Gait::Swimming;
    // Only arm angles are replaced; legs and torso keep what the gait gave them, so a walker with
    // a tool still strides. The four gaits above need their arms and ignore what is held.
    if (motion.holding && !freeArms) {
        j.leftShoulder = -8;
        j.rightShoulder = 0;
        j.shoulderSpread = 0;
        j.leftElbow = -35;
        j.rightElbow = -20;
    }
    return j;
}

glm::vec4 BodyModel::ClothColor(std::string_view itemName) {
    static constexpr std::pair<std::string_view, glm::vec4> kWords[] = {
        {"Leather", {0.45f, 0.28f, 0.15f, 1}}, {"Fur", {0.55f, 0.5f, 0.44f, 1}},
        {"Cloth", {0.72f, 0.66f, 0.52f, 1}},   {"Wool", {0.6f, 0.2f, 0.18f, 1}},
        {"Iron", {0.55f, 0.57f, 0.6f, 1}},     {"Steel", {0.62f, 0.64f, 0.68f, 1}},
        {"Hide", {0.5f, 0.36f, 0.24f, 1}},     {"Bone", {0.85f, 0.82f, 0.72f, 1}},
    };
    // The word may stand anywhere in the name, case matters, and the first match in table order
    // wins: a name with both "Iron" and "Leather" comes out as leather.
    for (auto& [word, color] : kWords)
        if (itemName.find(word) != std::string_view::npos) return color;
    // Anything else keeps a colour of its own, the same on every client.
    static constexpr glm::vec4 kPalette[] = {{0.3f, 0.38f, 0.55f, 1},
                                             {0.35f, 0.45f, 0.25f, 1},
                                             {0.55f, 0.42f, 0.2f, 1},
                                             {0.45f, 0.25f, 0.35f, 1},
                                             {0.25f, 0.4f, 0.42f, 1}};
    // Unsigned arithmetic wraps without harm on long names, and the cast gives bytes above 127 the
    // same value whether char is signed or not. The name "A" gives 5381 * 33 + 65 = 177638,
    // remainder 3, so the fourth colour.
    size_t hash = 5381;
    for (char ch : itemName)
        hash = hash * 33 + static_cast<unsigned char>(ch);
    return kPalette[hash % std::size(kPalette)];
}

// A dedicated server draws nothing and has no local player who could look.
bool BodyModel::Unseen() const {
    if (!world().watched()) return true;
    const auto* server = world().service<NetworkServer>();
    const auto* client = world().service<NetworkClient>();
    // All parts are needed: a host that also runs a client still builds the figure, and so does a
    // headless world with no active server.
    return world().headless() && server && server->active() && !(client && client->active());
}

void BodyModel::LateUpdate() {
    if (unseen_) return;
    // The animator's own time step is preferred, so the limbs keep pace with the parameters they
    // are driven by.
    float dt = animator ? animator->deltaTime() : world().deltaTime();
    Motion motion;
    motion.gait = gait();
    if (animator) {
        // A climber moves vertically, so DirY sets the pace. Its absolute value keeps the cycle
        // running forward on the way down as well.
        motion.speed = motion.gait == Gait::Climbing
                           ? std::abs(animator->GetFloat("DirY"))
                           : std::hypot(animator->GetFloat("DirX"), animator->GetFloat("DirZ"));
    }
    // Treading water keeps the strokes going slowly.
    if (motion.gait == Gait::Swimming) motion.speed = std::max(motion.speed, 0.8f);
    if (const auto* pose = GetComponent<BodyPose>()) motion.holding = pose->holding();
    float stride = Stride(motion.gait);
    // At 1.7 m/s walking, a frame of 1/60 s adds a sixtieth of a turn, about 0.105. fmod keeps the
    // phase small, so float precision does not wear away over a long session. Gaits without a
    // stride leave it untouched, and the next walk picks up from there.
    if (stride > 0) phase_ = std::fmod(phase_ + dt * kTwoPi * motion.speed / stride, kTwoPi);
    joints_ = Pose(motion, phase_, runSpeed);
    Apply();
    Dress();
    Hold();
}

// Rotations are set outright and not added, so nothing builds up between frames, and a rotation
// given to these joints elsewhere is overwritten. The spread is a roll with opposite signs left
// and right, which opens both arms outward.
void BodyModel::Apply() {
    auto pitch = [&](Limb limb, float degrees, float roll = 0) {
        if (limbs_[limb]) limbs_[limb]->SetLocalRotation(math::Euler(degrees, 0, roll));
    };
    pitch(kLeftHip, joints_.leftHip);
    pitch(kRightHip, joints_.rightHip);
    pitch(kLeftKnee, joints_.leftKnee);
    pitch(kRightKnee, joints_.rightKnee);
    pitch(kLeftShoulder, joints_.leftShoulder, -joints_.shoulderSpread);
    pitch(kRightShoulder, joints_.rightShoulder, joints_.shoulderSpread);
    pitch(kLeftElbow, joints_.leftElbow);
    pitch(kRightElbow, joints_.rightElbow);
    pitch(kTorso, joints_.torsoLean);
}

// Each equipment slot's item colours its part of the body; an empty slot
// shows skin, hair or the plain under-cloth.
void BodyModel::Dress() {
    // Listed in the order of the cloth indices, so a new cloth part needs its colour at the
    // matching place. Starting from the bare colours each frame is what undresses a part when its
    // item is taken off.
    std::array<glm::vec4, kClothCount> colors{skinColor, skinColor, underClothColor, skinColor,
                                              hairColor};
    if (equipment) {
        // Only indices present in both lists are read, so slots without a description, or
        // descriptions without a slot, are passed over.
        size_t count =
            std::min(static_cast<size_t>(equipment->slots.size()), equipment->slotInfo.size());
        for (size_t i = 0; i < count; ++i) {
            const ItemSlot& slot = equipment->slots[static_cast<int>(i)];
            // An empty slot and an item whose data cannot be found are treated alike: the part
            // stays bare.
            const ScriptableItem* item = slot.amount > 0 ? slot.item.TryData() : nullptr;
            if (!item) continue;
            glm::vec4 tint = ClothColor(item->name());
            const std::string& where = equipment->slotInfo[i].requiredCategory;
            // Matches on the beginning of the category, so a longer category that starts with
            // "Head" also counts. If two slots claim the same part, the later one wins.
            if (where.starts_with("Head")) colors[kCap] = tint;
            if (where.starts_with("Chest")) colors[kShirt] = colors[kSleeves] = tint;
            if (where.starts_with("Legs")) colors[kTrousers] = tint;
            // Boots are toned down to stand apart from trousers of the same material: leather's
            // red of 0.45 becomes 0.36.
            if (where.starts_with("Feet")) colors[kBoots] = Darker(tint, 0.8f);
        }
    }
    for (int cloth = 0; cloth < kClothCount; ++cloth)
        for (MeshShape* shape : cloth_[static_cast<size_t>(cloth)])
            shape->color = colors[static_cast<size_t>(cloth)];
}

// Returns an empty string whenever the hand should show nothing: no hotbar, a selection out of
// range, an empty slot or an item without data. Hold takes that as the order to hide the model.
std::string BodyModel::heldModel() const {
    if (!hotbar) return "";
    int32_t selected = hotbar->selection.get();
    if (selected < 0 || selected >= hotbar->slots.size()) return "";
    const ItemSlot& slot = hotbar->slots[selected];
    const ScriptableItem* item = slot.amount > 0 ? slot.item.TryData() : nullptr;
    if (!item) return "";
    // Something already hanging from the weapon mount takes the place of the hand model, so the
    // two are not shown together.
    if (equipment && equipment->weaponMount && equipment->weaponMount->childCount() > 0) return "";
    return ItemModel::ModelName(item->modelPrefab.empty() ? item->name() : item->modelPrefab);
}

void BodyModel::Hold() {
    // There is no hand when the arms mount was missing at Build.
    if (!hand_) return;
    std::string wanted = heldModel();
    if (wanted.empty()) {
        // Hidden and kept, so changing hotbar slots does not create and destroy objects; the one
        // holder serves every later item.
        if (held_) held_->gameObject().SetActive(false);
        return;
    }
    if (!held_) {
        GameObject* holder = world().CreateObject("Held", hand_);
        holder->SetLayer(hand_->gameObject().layer());
        held_ = holder->AddComponent<ItemModel>();
        // Stored at creation because Show is not called while the model still has no root.
        held_->model = wanted;
    }
    held_->gameObject().SetActive(true);
    // Until its Awake the model shows nothing; from then on it swaps in place.
    if (held_->root()) held_->Show(wanted);
}

}  // namespace kestrow
