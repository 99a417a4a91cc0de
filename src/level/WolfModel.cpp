/*
 * Builds the figure once in Awake and poses it anew in each LateUpdate. The speed comes from the
 * distance the object moved or from the animator, is eased, and drives a cyclic phase. Pose turns
 * speed, phase and bite progress into joint angles, AddWindUp lays the wind-up over them, and
 * Apply writes them to the nodes. Two countdowns carry the attack: a wind-up runs out into a bite,
 * and starting either clears the other, so at most one runs at a time.
 */
#include "level/WolfModel.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/MeshShape.h"

namespace kestrow {

KESTROW_COMPONENT(WolfModel) {
    type.Ref("animator", &WolfModel::animator);
    type.Field("speedParameter", &WolfModel::speedParameter);
    type.Field("biteParameter", &WolfModel::biteParameter);
    type.Field("windUpParameter", &WolfModel::windUpParameter);
    type.Field("windUpSeconds", &WolfModel::windUpSeconds);
    type.Field("furColor", &WolfModel::furColor);
    type.Field("bellyColor", &WolfModel::bellyColor);
    type.Field("gallopSpeed", &WolfModel::gallopSpeed);
}

namespace {

constexpr float kTwoPi = 6.2831853f;
// Faster than any wolf runs: a jump of the object (a teleport) is not a sprint.
constexpr float kTopSpeed = 15;

}  // namespace

void WolfModel::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    Build();
}

Transform* WolfModel::Node(const char* name, Transform* parent, const Vector3& at) {
    GameObject* node = world().CreateObject(name, parent);
    node->SetLayer(gameObject().layer());
    node->transform().SetLocalPosition(at);
    return &node->transform();
}

// The center is an offset from the joint that carries the piece, so a leg swings about its hip or
// knee and not about its own middle.
void WolfModel::Part(Transform* parent, const char* kind, const Vector3& size,
                     const Vector3& center, const glm::vec4& color) {
    GameObject* piece = world().CreateObject(kind, parent);
    piece->SetLayer(gameObject().layer());
    auto* shape = piece->AddComponent<MeshShape>();
    shape->kind = kind;
    shape->size = size;
    shape->center = center;
    shape->color = color;
}

// A wolf about 1.2 m long, its back 0.7 m up, facing +Z with its feet on the pivot.
void WolfModel::Build() {
    const glm::vec4 dark{0.12f, 0.1f, 0.09f, 1}, eye{0.85f, 0.7f, 0.2f, 1};
    Transform* frame = nodes_[kFrame] = Node("Frame", &transform(), {0, 0, 0});
    Part(frame, "box", {0.34f, 0.3f, 0.86f}, {0, 0.6f, -0.02f}, furColor);
    Part(frame, "box", {0.38f, 0.38f, 0.32f}, {0, 0.62f, 0.28f}, furColor);
    Part(frame, "box", {0.26f, 0.08f, 0.7f}, {0, 0.45f, 0.02f}, bellyColor);
    Transform* neck = nodes_[kNeck] = Node("Neck", frame, {0, 0.7f, 0.42f});
    Part(neck, "box", {0.2f, 0.22f, 0.28f}, {0, 0.04f, 0.1f}, furColor);
    Part(neck, "box", {0.25f, 0.23f, 0.25f}, {0, 0.12f, 0.28f}, furColor);
    Part(neck, "box", {0.13f, 0.1f, 0.2f}, {0, 0.08f, 0.49f}, furColor);
    Part(neck, "box", {0.05f, 0.045f, 0.04f}, {0, 0.12f, 0.59f}, dark);
    Part(neck, "box", {0.04f, 0.03f, 0.02f}, {-0.07f, 0.17f, 0.4f}, eye);
    Part(neck, "box", {0.04f, 0.03f, 0.02f}, {0.07f, 0.17f, 0.4f}, eye);
    Part(neck, "cone", {0.08f, 0.13f, 0.05f}, {-0.08f, 0.29f, 0.22f}, furColor);
    Part(neck, "cone", {0.08f, 0.13f, 0.05f}, {0.08f, 0.29f, 0.22f}, furColor);
    Transform* jaw = nodes_[kJaw] = Node("Jaw", neck, {0, 0.03f, 0.4f});
    Part(jaw, "box", {0.11f, 0.04f, 0.18f}, {0, 0, 0.08f}, bellyColor);
    const Vector3 hips[] = {{-0.12f, 0.52f, 0.3f},
                            {0.12f, 0.52f, 0.3f},
                            {-0.12f, 0.52f, -0.32f},
                            {0.12f, 0.52f, -0.32f}};
    const char* names[] = {"FrontLeftLeg", "FrontRightLeg", "BackLeftLeg", "BackRightLeg"};
    for (int leg = 0; leg < 4; ++leg) {
        // The sum relies on the Joint enum listing legs, and then knees, in the same order as hips
        // and names; reordering one means reordering all.
        Transform* hip = nodes_[kFrontLeft + leg] = Node(names[leg], frame, hips[leg]);
        Part(hip, "box", {0.1f, 0.28f, 0.12f}, {0, -0.12f, 0}, furColor);
        Transform* knee = nodes_[kFrontLeftKnee + leg] = Node("Knee", hip, {0, -0.27f, 0});
        Part(knee, "box", {0.07f, 0.25f, 0.08f}, {0, -0.12f, 0}, furColor);
        // The paw ends at the ground: 0.52 - 0.27 - 0.23 puts its middle 0.02 up, which is half
        // its height.
        Part(knee, "box", {0.09f, 0.04f, 0.12f}, {0, -0.23f, 0.03f}, dark);
    }
    Transform* tail = nodes_[kTail] = Node("Tail", frame, {0, 0.66f, -0.44f});
    tail->SetLocalRotation(math::Euler(35, 0, 0));
    Part(tail, "box", {0.09f, 0.09f, 0.38f}, {0, 0, -0.18f}, furColor);
    lastPosition_ = transform().position();
}

void WolfModel::Bite() {
    windUpLeft_ = 0;
    biteLeft_ = kBiteSeconds;
}

void WolfModel::WindUp() {
    // A wind-up of zero length would never count as winding up and so never reach its bite. The
    // negated test sends NaN the same way.
    if (!(windUpSeconds > 0)) return Bite();
    biteLeft_ = 0;
    windUpLeft_ = windUpSeconds;
}

void WolfModel::AddWindUp(Joints& joints, float windUp) {
    const float w = math::Clamp01(windUp);
    // Halfway through, w = 0.5 already gives 0.75 of the full draw.
    const float eased = w * (2 - w);  // quick to draw back, holding at the end
    joints.neck -= 22 * eased;
    joints.jaw += 10 * eased;
    joints.bob -= 0.05f * eased;
    joints.frontKnees += 18 * eased;
    joints.backKnees -= 18 * eased;
}

WolfModel::Joints WolfModel::Pose(float speed, float phase, float bite, float gallopSpeed) {
    Joints j;
    float s = std::sin(phase), c = std::cos(phase);
    float moving = math::Clamp01(speed / 1.5f);
    // The gallop sets in at half strength and is full 1 m/s later: with gallopSpeed 4, a speed of
    // 4 gives 0, 4.5 gives 0.75 and 5 gives 1.
    float gallop = math::Clamp01((speed - gallopSpeed) / 2 + 0.5f) * (speed > gallopSpeed ? 1 : 0);
    float swing = moving * (22 + 18 * gallop);
    // A trot moves diagonal pairs together; a gallop moves the front pair
    // against the hind pair, which bounds the body.
    j.frontLeft = -swing * s;
    j.backRight = gallop > 0 ? swing * s : -swing * s;
    j.frontRight = swing * s;
    j.backLeft = gallop > 0 ? -swing * s : swing * s;
    // Both front knees share one angle and bend while the cosine is positive; the hind knees bend
    // in the other half of the cycle.
    j.frontKnees = moving * 25 * std::max(0.0f, c);
    j.backKnees = -moving * 25 * std::max(0.0f, -c);
    j.bob = moving * (0.02f + 0.04f * gallop) * std::abs(std::sin(phase));
    // The half-rate sway does not jump when the phase wraps, because its sine is 0 at both ends of
    // the cycle.
    j.tail = moving * 12 * std::sin(2 * phase) + (1 - moving) * 6 * std::sin(phase * 0.5f);
    j.neck = moving * 8 * gallop;
    if (bite > 0 && bite < 1) {
        // Half a sine wave, 0 at both ends and 1 in the middle, so the head and jaw leave the gait
        // and return to it without a jump.
        float snap = std::sin(bite * 3.14159265f);
        j.neck += 25 * snap;
        j.jaw = 35 * snap;
    }
    return j;
}

float WolfModel::MeasuredSpeed(float dt) {
    Vector3 now = transform().position();
    Vector3 moved = now - lastPosition_;
    lastPosition_ = now;
    moved.y = 0;
    // The first call has no earlier position to compare with, and a zero dt cannot be divided by.
    // The position is stored above in either case, so the next frame measures only its own step.
    if (!measured_ || dt <= 0) {
        measured_ = true;
        return 0;
    }
    float measured = glm::length(moved) / dt;
    // For example, 1 m within 0.02 s reads as 50 m/s and counts as standing still.
    return measured > kTopSpeed ? 0 : measured;
}

void WolfModel::LateUpdate() {
    float dt = world().deltaTime();
    float measured = MeasuredSpeed(dt);
    // The animator's value replaces the measured one, but MeasuredSpeed has still run, which keeps
    // lastPosition_ current should the parameter be absent later.
    if (animator && animator->HasParameter(speedParameter))
        measured = animator->GetFloat(speedParameter);
    // Eased, so a frame without movement between network updates is no stumble.
    speed_ += (measured - speed_) * math::Clamp01(dt * 8);
    if (animator && animator->GetTrigger(biteParameter)) Bite();
    // Checked after the bite, so when both triggers fire in one frame the wind-up replaces the
    // bite just started.
    if (animator && animator->GetTrigger(windUpParameter)) WindUp();
    float stride = speed_ > gallopSpeed ? 2.4f : 1.3f;
    // One full cycle per stride of ground covered: at 2.6 m/s with the 1.3 m stride the legs go
    // round twice a second.
    phase_ = std::fmod(phase_ + dt * kTwoPi * speed_ / stride, kTwoPi);
    // Progress is read before the countdown moves, so a bite starts at exactly 0; with 0.1 s of
    // the 0.4 left it is 0.75.
    float bite = biting() ? 1 - biteLeft_ / kBiteSeconds : 0;
    biteLeft_ = std::max(0.0f, biteLeft_ - dt);
    const float windUp = windingUp() ? 1 - windUpLeft_ / windUpSeconds : 0;
    joints_ = Pose(speed_, phase_, bite, gallopSpeed);
    if (windingUp()) {
        AddWindUp(joints_, windUp);
        windUpLeft_ -= dt;
        // The joints were already posed above, so this frame still shows the wind-up and the bite
        // is first posed in the next one.
        if (windUpLeft_ <= 0) Bite();
    }
    Apply();
}

void WolfModel::Apply() {
    auto pitch = [&](Joint joint, float degrees) {
        nodes_[joint]->SetLocalRotation(math::Euler(degrees, 0, 0));
    };
    pitch(kFrontLeft, joints_.frontLeft);
    pitch(kFrontRight, joints_.frontRight);
    pitch(kBackLeft, joints_.backLeft);
    pitch(kBackRight, joints_.backRight);
    pitch(kFrontLeftKnee, joints_.frontKnees);
    pitch(kFrontRightKnee, joints_.frontKnees);
    pitch(kBackLeftKnee, joints_.backKnees);
    pitch(kBackRightKnee, joints_.backKnees);
    pitch(kNeck, joints_.neck);
    pitch(kJaw, joints_.jaw);
    // Setting a rotation replaces the whole of it, so the tail's resting pitch of 35 from Build
    // has to be given again.
    nodes_[kTail]->SetLocalRotation(math::Euler(35, joints_.tail, 0));
    // Neck, legs and tail all hang from the frame, so the bob moves the entire figure while the
    // object itself stays put.
    nodes_[kFrame]->SetLocalPosition({0, joints_.bob, 0});
}

}  // namespace kestrow
