/*
 * Checks the order in which a world calls the hooks of its components, from creation through
 * running frames to disabling and destruction. Recorder components append the hooks they receive
 * to one journal held by the fixture, while a test drives the world and compares the journal with
 * the expected calls. Several tests clear the journal after their setup, so the comparison covers
 * just the calls made since then. Destruction is watched through life tokens, which can still be
 * asked after the object is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/WeakRef.h"
#include "platform/engine/World.h"

using namespace kestrow;

namespace {

// Records every hook it receives into a shared journal, as "name.Hook".
class Recorder : public Component {
  public:
    Recorder(std::vector<std::string>& journal, std::string label)
        : journal_(journal), label_(std::move(label)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) { journal_.push_back(label_ + "." + hook); }
    // A reference, so the journal must outlive the recorder, whose last hooks run while the world
    // is being torn down.
    std::vector<std::string>& journal_;
    std::string label_;
};

struct LifeCycle : ::testing::Test {
    std::vector<std::string>
        journal;  // outlives the world, which still reports while shutting down
    // Members are destroyed in reverse order of declaration, so this must stay below the journal.
    World world;
};

}  // namespace

TEST_F(LifeCycle, FirstFrameRunsStartBeforeFixedUpdateUpdateAndLateUpdate) {
    GameObject* o = world.CreateObject("o");
    o->AddComponent<Recorder>(journal, "a");
    // Awake and OnEnable run inside AddComponent, before any Step; Start is left for the first
    // frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    journal.clear();
    world.Step(0.02f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifeCycle, FixedStepsFollowTheVirtualClock) {
    world.CreateObject("o")->AddComponent<Recorder>(journal, "a");
    world.Step(0.1f);  // five fixed steps of 0.02 s
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 5);
    journal.clear();
    // Time short of a fixed step is carried over to the next frame: 0.01 + 0.01 = 0.02 gives the
    // one step counted below.
    world.Step(0.01f);  // not enough for a step
    world.Step(0.01f);  // now one
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.FixedUpdate"), 1);
    // 0.1 + 0.01 + 0.01 = 0.12: frame time moves on even in a frame that ran no fixed step.
    EXPECT_NEAR(world.clock().frameTime(), 0.12, 1e-6);
}

TEST_F(LifeCycle, InactiveObjectWakesOnlyWhenActivated) {
    GameObject* o = world.CreateObject("o");
    o->SetActive(false);
    // On an inactive object even Awake is held back, so the journal stays empty through a whole
    // frame.
    o->AddComponent<Recorder>(journal, "a");
    world.Step(0.02f);
    EXPECT_TRUE(journal.empty());
    o->SetActive(true);
    world.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start",
                                                 "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifeCycle, DeactivatingAParentDisablesTheWholeSubtree) {
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", &parent->transform());
    child->AddComponent<Recorder>(journal, "c");
    world.Step(0.02f);
    journal.clear();
    parent->SetActive(false);
    // OnDisable is delivered inside SetActive, with no Step in between.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    world.Step(0.02f);
    // Still one entry: the frame gave the component under the inactive parent no update.
    EXPECT_EQ(journal.size(), 1u);
    parent->SetActive(true);
    EXPECT_EQ(journal.back(), "c.OnEnable");
}

TEST_F(LifeCycle, DisabledComponentWakesButStartsOnlyWhenEnabled) {
    GameObject* o = world.CreateObject("o");
    auto* r = o->AddComponent<Recorder>(journal, "a");
    world.Step(0.02f);
    journal.clear();
    r->SetEnabled(false);
    world.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable"}));

    journal.clear();
    auto* late = o->AddComponent<Recorder>(journal, "b");
    // The component was enabled when added, so it has woken already; disabling it before the next
    // frame holds back its Start.
    late->SetEnabled(false);
    world.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Awake", "b.OnEnable", "b.OnDisable"}))
        << "no Start while disabled";
    journal.clear();
    late->SetEnabled(true);
    world.Step(0.02f);
    // Awake is not repeated, and Start comes after the second OnEnable. The recorder "a" is still
    // disabled and adds nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.OnEnable", "b.Start", "b.FixedUpdate",
                                                 "b.Update", "b.LateUpdate"}));
}

TEST_F(LifeCycle, DestructionWaitsForTheEndOfTheFrame) {
    GameObject* parent = world.CreateObject("parent");
    GameObject* child = world.CreateObject("child", &parent->transform());
    parent->AddComponent<Recorder>(journal, "p");
    child->AddComponent<Recorder>(journal, "c");
    // The token only observes the object, so holding it doesn't delay the destruction.
    auto survivorToken = world.CreateObject("survivor")->lifeToken();
    world.Step(0.02f);
    journal.clear();

    auto token = child->lifeToken();
    world.Destroy(parent);
    EXPECT_FALSE(token.expired()) << "the objects live until the end of the frame";
    EXPECT_TRUE(journal.empty());
    world.Step(0.02f);
    // The parent's component goes before the child's, and each gets OnDisable before OnDestroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy", "c.OnDisable",
                                                 "c.OnDestroy"}))
        << "destroyed objects no longer update";
    EXPECT_TRUE(token.expired());
    EXPECT_FALSE(survivorToken.expired());
    // Three objects were created, and destroying the parent took its child along: 3 - 2 = 1.
    EXPECT_EQ(world.objects().size(), 1u);
}

TEST_F(LifeCycle, DelayedDestructionUsesTheWorldClock) {
    GameObject* o = world.CreateObject("o");
    auto token = o->lifeToken();
    // Due at 1.0 s: 0.9 s is too early, and 0.9 + 0.2 = 1.1 s is past it.
    world.Destroy(o, 1.0);
    world.Advance(0.9);
    EXPECT_FALSE(token.expired());
    world.Advance(0.2);
    EXPECT_TRUE(token.expired());
}

TEST_F(LifeCycle, ComponentDestroyedAloneLeavesItsObjectAndSiblings) {
    GameObject* o = world.CreateObject("o");
    auto* a = o->AddComponent<Recorder>(journal, "a");
    o->AddComponent<Recorder>(journal, "b");
    world.Step(0.02f);
    journal.clear();
    world.Destroy(a);
    // Lookups skip the component as soon as Destroy is called, before the Step in which it
    // receives OnDestroy.
    EXPECT_EQ(o->GetComponent<Recorder>(), o->GetComponents<Recorder>().front());
    EXPECT_EQ(o->GetComponents<Recorder>().size(), 1u)
        << "a destroyed component is no longer found";
    world.Step(0.02f);
    // The destroyed component gets no FixedUpdate, and its closing hooks don't come ahead of the
    // sibling's update.
    EXPECT_EQ(journal.front(), "b.FixedUpdate");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "a.OnDestroy"), journal.end());
    EXPECT_EQ(o->components().size(), 1u);
}

TEST_F(LifeCycle, ShutdownDestroysEverythingOnce) {
    world.CreateObject("o")->AddComponent<Recorder>(journal, "a");
    world.Shutdown();
    // The second call must find nothing left to destroy, so the count below stays at 1.
    world.Shutdown();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.OnDestroy"), 1);
    EXPECT_TRUE(world.objects().empty());
}

TEST(WeakRef, ReadsNullOnceTheTargetIsGone) {
    World world;
    GameObject* o = world.CreateObject("o");
    WeakRef<GameObject> ref(o);
    EXPECT_EQ(ref.get(), o);
    world.Destroy(o);
    // The object lives until the end of the frame, so the reference is checked only after a Step.
    world.Step(0.02f);
    EXPECT_EQ(ref.get(), nullptr);
}
