/*
 * Builds objects from JSON definitions and checks that their fields, references and event
 * listeners come out as written. The small components are registered under the names the JSON
 * uses, and the fixture builds them in a world whose log is captured, so a mistake can be
 * recognised by its message. Their Awake methods record what was already set, which shows the
 * order: values and references first, waking afterwards.
 */
#include <gtest/gtest.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"

namespace kestrow {

// Small component types that exist only for these tests.
class TestPool : public Component {
  public:
    int max = 10;
    float rate = 0;
    std::string label;
    Vector3 offset{0, 0, 0};
    std::vector<int> steps;
    Event<int> onEmpty;
    // Stays -1 until Awake runs, which tells an object that has not woken from one that woke with
    // its loaded max.
    int awakeSawMax = -1;
    void Awake() override { awakeSawMax = max; }
};

// Stands for a derived component: its definition sets fields of both classes, and a reference to a
// TestPool must accept it.
class TestVitals : public TestPool {
  public:
    bool regenerates = false;
};

class TestListener : public Component {
  public:
    TestPool* pool = nullptr;
    GameObject* head = nullptr;
    std::vector<int> heard;
    int resets = 0;
    void OnEmpty(int value) { heard.push_back(value); }
    void Reset() { ++resets; }
    // Noted inside Awake, since a look at pool afterwards could not tell whether the reference
    // came before or after waking.
    bool poolWasSetBeforeAwake = false;
    void Awake() override { poolWasSetBeforeAwake = pool != nullptr; }
};

KESTROW_COMPONENT(TestPool) {
    type.Field("max", &TestPool::max);
    type.Field("rate", &TestPool::rate);
    type.Field("label", &TestPool::label);
    type.Field("offset", &TestPool::offset);
    type.Field("steps", &TestPool::steps);
    type.EventField("onEmpty", &TestPool::onEmpty);
}

KESTROW_COMPONENT(TestVitals) {
    // Brings in what TestPool registered, so a definition of type TestVitals can set "max" or
    // "onEmpty" beside its own "regenerates".
    type.Base<TestPool>();
    type.Field("regenerates", &TestVitals::regenerates);
}

// A class renamed in the code that keeps the name its data uses.
class TestRenamedPanel : public Component {
  public:
    GameObject* button = nullptr;
    int flips = 0;
    void Flip() { ++flips; }
};

KESTROW_COMPONENT_NAMED(TestRenamedPanel, "testpaneli") {
    // The first argument is the name in the data, the second the member in the code. The two need
    // not match, so a member can be renamed without touching any definition.
    type.Ref("batton", &TestRenamedPanel::button);
    type.Method("otmena", &TestRenamedPanel::Flip);
}

KESTROW_COMPONENT(TestListener) {
    type.Ref("pool", &TestListener::pool);
    type.Ref("head", &TestListener::head);
    type.Method("OnEmpty", &TestListener::OnEmpty);
    type.Method("Reset", &TestListener::Reset);
}

}  // namespace kestrow

using namespace kestrow;
using nlohmann::json;

namespace {

struct Templates : ::testing::Test {
    World world;
    // Must stay below world: members are constructed in the order they are declared, and the
    // capture needs the world's log.
    LogCapture capture{world.log()};

    GameObject* Build(const json& definition) { return world.InstantiateDefinition(definition); }
};

// In a reference "@" is the object itself, "@Head" its child and "@..:TestPool" a component on the
// parent. A listener adds the method, as in "@Head:TestListener.Reset". The child's listener
// leaves out "head", which then keeps its null default.
const json kSurvivor = json::parse(R"({
  "name": "Survivor", "tag": "Player", "layer": 8,
  "components": [
    { "type": "TestVitals", "max": 150, "rate": 0.5, "label": "hp", "offset": [1, 2, 3], "steps": [1, 2],
      "regenerates": true, "onEmpty": ["@:TestListener.OnEmpty", "@Head:TestListener.Reset"] },
    { "type": "TestListener", "pool": "@", "head": "@Head" }
  ],
  "children": [
    { "name": "Head", "position": [0, 1.6, 0],
      "components": [ { "type": "TestListener", "pool": "@..:TestPool" } ] }
  ]
})");

}  // namespace

TEST_F(Templates, FieldsReferencesAndEventsAreSetBeforeAnyoneWakes) {
    GameObject* o = Build(kSurvivor);
    ASSERT_NE(o, nullptr);
    // Mistakes in a definition are logged and the build goes on, so a non-null object alone would
    // not show that all of it was understood.
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    EXPECT_EQ(o->tag(), "Player");
    EXPECT_EQ(o->layer(), 8);
    auto* vitals = o->GetComponent<TestVitals>();
    EXPECT_EQ(vitals->max, 150);
    EXPECT_EQ(vitals->awakeSawMax, 150);
    EXPECT_FLOAT_EQ(vitals->rate, 0.5f);
    EXPECT_EQ(vitals->label, "hp");
    EXPECT_EQ(vitals->offset, Vector3(1, 2, 3));
    EXPECT_EQ(vitals->steps, (std::vector<int>{1, 2}));
    EXPECT_TRUE(vitals->regenerates) << "fields of the derived type";

    auto* listener = o->GetComponent<TestListener>();
    GameObject* head =
        o->transform().Find("Head") ? &o->transform().Find("Head")->gameObject() : nullptr;
    ASSERT_NE(head, nullptr);
    // The plain "@" names no component type; the field's own type picks it, and the TestVitals on
    // the object counts as a TestPool.
    EXPECT_EQ(listener->pool, vitals);
    EXPECT_EQ(listener->head, head);
    EXPECT_TRUE(listener->poolWasSetBeforeAwake);
    EXPECT_EQ(head->GetComponent<TestListener>()->pool, vitals)
        << "typed reference through the parent";
    EXPECT_NEAR(head->transform().position().y, 1.6f, 1e-6);

    // One call reaches both listeners: OnEmpty receives the 7, while Reset on the child takes no
    // argument and is called without it.
    vitals->onEmpty.Invoke(7);
    EXPECT_EQ(listener->heard, (std::vector<int>{7}));
    EXPECT_EQ(head->GetComponent<TestListener>()->resets, 1) << "a listener without parameters";
}

TEST_F(Templates, ARenamedComponentLoadsByItsDataNameAndOnlyByIt) {
    GameObject* o = Build(json::parse(R"({ "name": "Menu",
      "components": [ { "type": "testpaneli", "batton": "@Play" },
                      { "type": "TestPool", "onEmpty": ["@:testpaneli.otmena"] } ],
      "children": [ { "name": "Play" } ] })"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    auto* panel = o->GetComponent<TestRenamedPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(o->transform().Find("Play"), nullptr);
    EXPECT_EQ(panel->button, &o->transform().Find("Play")->gameObject());
    o->GetComponent<TestPool>()->onEmpty.Invoke(1);
    EXPECT_EQ(panel->flips, 1) << "a listener named by the old type and method names";

    // Looking up by the C++ type finds the entry and gives the data name; looking up by the class
    // name finds nothing.
    const ComponentTypeInfo* info = ComponentRegistry::Instance().Find(typeid(TestRenamedPanel));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "testpaneli");
    EXPECT_EQ(ComponentRegistry::Instance().Find("TestRenamedPanel"), nullptr);
}

TEST_F(Templates, SetListenerKeepsTheTemplatesWiring) {
    GameObject* o = Build(kSurvivor);
    auto* vitals = o->GetComponent<TestVitals>();
    int runtime = 0;
    // Each call replaces the listener set before it, so the count after one Invoke is 1 and not 3.
    // The listener wired by the template is kept apart and still hears the event.
    for (int i = 0; i < 3; ++i)
        vitals->onEmpty.SetListener([&](int) { ++runtime; });
    vitals->onEmpty.Invoke(1);
    EXPECT_EQ(runtime, 1);
    EXPECT_EQ(o->GetComponent<TestListener>()->heard.size(), 1u);
}

TEST_F(Templates, NamedTemplatesAndNestedTemplatesBuild) {
    world.templates().Add(
        "Head",
        json::parse(R"({ "name": "Head", "components": [ { "type": "TestPool", "max": 3 } ] })"));
    // The child takes its components from the template "Head" but overrides its name, so it is
    // found as "Top".
    world.templates().Add("Body", json::parse(R"({ "name": "Body",
        "children": [ { "template": "Head", "name": "Top", "position": [0, 2, 0] } ] })"));
    GameObject* body = world.Instantiate("Body", {5, 0, 0});
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->templateName(), "Body");
    Transform* top = body->transform().Find("Top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->gameObject().GetComponent<TestPool>()->max, 3);
    // The child's position is relative to its parent: the body at (5, 0, 0) plus (0, 2, 0) puts it
    // at (5, 2, 0).
    EXPECT_NEAR(top->position().x, 5, 1e-6);
    EXPECT_NEAR(top->position().y, 2, 1e-6);
}

TEST_F(Templates, MistakesAreLoggedAndTheRestStillBuilds) {
    struct Case {
        const char* definition;
        const char* fragment;
    };
    // 5000000000 is above the int maximum of 2147483647 and 1e300 above the float maximum of about
    // 3.4e38. Both are valid JSON numbers, so the range check has to refuse them before they are
    // narrowed.
    const Case cases[] = {
        {R"({"components": [ { "type": "NoSuchThing" } ]})", "no component type \"NoSuchThing\""},
        {R"({"components": [ { "type": "TestPool", "nope": 1 } ]})",
         "TestPool has no field \"nope\""},
        {R"({"components": [ { "type": "TestPool", "max": "ten" } ]})",
         "TestPool.max: expected a number"},
        {R"({"components": [ { "type": "TestPool", "max": 1.5 } ]})", "expected a whole number"},
        {R"({"components": [ { "type": "TestPool", "max": 5000000000 } ]})",
         "TestPool.max: number out of range"},
        {R"({"components": [ { "type": "TestPool", "rate": 1e300 } ]})",
         "TestPool.rate: number out of range"},
        {R"({"components": [ { "type": "TestListener", "pool": "@Missing" } ]})",
         "no object at \"@Missing\""},
        {R"({"components": [ { "type": "TestListener", "pool": "Head" } ]})",
         "does not start with \"@\""},
        {R"({"components": [ { "type": "TestPool", "onEmpty": ["@:TestPool.Nothing"] } ]})",
         "no method Nothing"},
        {R"({"components": [ { "type": "TestPool", "onEmpty": ["garbage"] } ]})",
         "is not \"@path:Type.Method\""},
        {R"({"layer": 40})", "layer must be a whole number in 0..31"},
    };
    for (const Case& c : cases) {
        // Without this a message left by an earlier case could satisfy a later one.
        capture.Clear();
        GameObject* o = Build(json::parse(c.definition));
        EXPECT_NE(o, nullptr) << c.definition;
        EXPECT_TRUE(capture.ContainsFragment(LogLevel::Error, c.fragment)) << c.definition;
    }
}

TEST_F(Templates, MissingTemplateIsAnErrorNotACrash) {
    EXPECT_EQ(world.Instantiate("DoesNotExist"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no object template named DoesNotExist"));
}

TEST_F(Templates, SelfIncludingTemplateStopsWithAnError) {
    world.templates().Add(
        "Loop", json::parse(R"({ "name": "Loop", "children": [ { "template": "Loop" } ] })"));
    // Unlike an unknown name, this still returns an object: the endless nesting is broken off with
    // an error.
    EXPECT_NE(world.Instantiate("Loop"), nullptr);
    EXPECT_TRUE(capture.ContainsFragment(LogLevel::Error, "cannot be built"));
}

TEST_F(Templates, InactiveTemplateObjectWaitsToWake) {
    GameObject* o = Build(
        json::parse(R"({ "active": false, "components": [ { "type": "TestPool", "max": 4 } ] })"));
    // The component is there and can be found, but its Awake has not run.
    EXPECT_EQ(o->GetComponent<TestPool>()->awakeSawMax, -1);
    o->SetActive(true);
    // Waking sees the 4 from the definition, so the fields were set although the object was
    // inactive.
    EXPECT_EQ(o->GetComponent<TestPool>()->awakeSawMax, 4);
}
