/*
 * Checks the values behind the look of a scene: vignette darkening, fog, sun, sky colour,
 * flickering lights and surface patterns. The formulas are tested on objects built directly, by
 * setting fields and comparing results. Loading is tested by instantiating JSON in a World, with a
 * log capture set up first so that errors raised on the way are counted.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/LogCapture.h"
#include "platform/engine/World.h"
#include "platform/render/Light.h"
#include "platform/render/MeshShape.h"
#include "platform/render/PointLight.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Vignette.h"

using namespace kestrow;

TEST(Vignette, ClearAtNoIntensityAndDarkestInTheCorners) {
    Vignette v;
    const Vector2 centre{0.5f, 0.5f}, edge{1.0f, 0.5f}, corner{1, 1};
    // A new vignette has no intensity, so even the corner stays clear.
    EXPECT_EQ(v.Amount(corner, 16.0f / 9.0f), 0);
    v.intensity = 0.3f;
    EXPECT_EQ(v.Amount(centre, 16.0f / 9.0f), 0);
    EXPECT_GT(v.Amount(edge, 16.0f / 9.0f), 0);
    EXPECT_GT(v.Amount(corner, 16.0f / 9.0f), v.Amount(edge, 16.0f / 9.0f));
    // The corner gets the full intensity, which makes that field the upper limit of the darkening.
    EXPECT_NEAR(v.Amount(corner, 16.0f / 9.0f), 0.3f, 1e-5f);
    v.intensity = 1;
    EXPECT_GT(v.Amount({0.6f, 0.5f}, 1), 0);  // at full intensity it reaches the middle
}

TEST(Vignette, SmoothnessWidensTheSoftEdge) {
    Vignette sharp, soft;
    sharp.intensity = soft.intensity = 0.4f;
    sharp.smoothness = 0.05f;
    soft.smoothness = 0.8f;
    // Just inside the clear circle only the soft one has begun to darken;
    // just outside it the sharp one is already fully dark.
    EXPECT_EQ(sharp.Amount({0.5f, 0.5f + 0.45f * 0.5f}, 1), 0);
    // About 0.51 from the middle along the diagonal, against 0.225 for the point above. The sharp
    // edge has reached its full 0.4 here, while the soft one is still on its way.
    Vector2 outside{0.5f + 0.36f, 0.5f + 0.36f};
    EXPECT_NEAR(sharp.Amount(outside, 1), 0.4f, 1e-5f);
    EXPECT_LT(soft.Amount(outside, 1), 0.4f);
}

TEST(RenderSettings, FogModesGrowWithDistance) {
    RenderSettings s;
    s.fogDensity = 0.02f;
    // The linear mode runs on its default distances here; they are only set after the loop.
    for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
        s.fogMode = mode;
        EXPECT_EQ(s.FogAmount(0), 0) << static_cast<int>(mode);
        EXPECT_LT(s.FogAmount(20), s.FogAmount(100)) << static_cast<int>(mode);
        EXPECT_LE(s.FogAmount(1e5f), 1) << static_cast<int>(mode);
    }
    s.fogMode = FogMode::Linear;
    s.fogStartDistance = 10;
    s.fogEndDistance = 30;
    EXPECT_EQ(s.FogAmount(5), 0);
    // Halfway between start and end: (20 - 10) / (30 - 10) = 0.5. Distances outside that span are
    // held at 0 and 1.
    EXPECT_FLOAT_EQ(s.FogAmount(20), 0.5f);
    EXPECT_EQ(s.FogAmount(40), 1);
    // The switch wins over the distances: 40 gave full fog a moment ago.
    s.fog = false;
    EXPECT_EQ(s.FogAmount(40), 0);
}

TEST(RenderSettings, SceneEnvironmentComesFromTemplates) {
    World world;
    LogCapture capture(world.log());
    world.InstantiateDefinition(nlohmann::json::parse(R"({
      "name": "Sun", "rotation": [50, 30, 0], "components": [
        { "type": "Light", "color": [1, 0.5, 0.25], "intensity": 1.5 },
        { "type": "RenderSettings", "fog": false, "fogMode": 1, "fogEndDistance": 80,
          "ambientColor": [0.1, 0.2, 0.3], "skyColor": [0.5, 0.6, 0.7] },
        { "type": "Vignette", "intensity": 0.3, "smoothness": 0.5, "color": [0.2, 0, 0] } ]})"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
    Light* sun = Light::Sun(world);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->intensity, 1.5f);
    // Both are unit vectors, so a dot product of 1 means the same direction. The light takes it
    // from the rotation of its object, in degrees.
    EXPECT_NEAR(glm::dot(sun->direction(), math::Forward(math::Euler(50, 30, 0))), 1, 1e-5f);
    EXPECT_LT(sun->direction().y, 0);  // pitched down: shines onto the ground
    RenderSettings* settings = RenderSettings::Find(world);
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->fog);
    EXPECT_EQ(settings->fogMode, FogMode::Linear);
    EXPECT_EQ(settings->fogEndDistance, 80);
    Vignette* vignette = Vignette::Find(world);
    ASSERT_NE(vignette, nullptr);
    EXPECT_EQ(vignette->smoothness, 0.5f);
    // Find passes over a disabled vignette, so switching off the only one leaves none.
    vignette->SetEnabled(false);
    EXPECT_EQ(Vignette::Find(world), nullptr);
}

// A flame's light wavers but never goes negative or above its intensity, and
// a steady light does not waver at all; the reach falls to nothing at range.
TEST(PointLight, FlickerStaysWithinItsIntensityAndReachEndsAtRange) {
    PointLight steady, fire;
    steady.intensity = fire.intensity = 2;
    fire.flicker = 0.4f;
    // Each starts at the opposite end of the allowed range, so the first sample replaces it or
    // equals it.
    float lowest = 2, highest = 0;
    // 400 samples 0.037 apart cover nearly 15 seconds of flicker.
    for (int k = 0; k < 400; ++k) {
        double t = k * 0.037;
        EXPECT_EQ(steady.IntensityAt(t), 2);
        float f = fire.IntensityAt(t);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    // With intensity 2 and flicker 0.4 the light may sink to 1.2 but no further. The small slack
    // is for float rounding.
    EXPECT_GE(lowest, 2 * (1 - 0.4f) - 1e-4f);
    EXPECT_LE(highest, 2);
    EXPECT_GT(highest - lowest, 0.3f) << "a flame that does not flicker";
    // The same moment looks the same on every client.
    EXPECT_EQ(fire.IntensityAt(12.5), fire.IntensityAt(12.5));
    fire.range = 8;
    struct Case {
        float distance, falloff;
    };
    // Full at the light itself, a quarter at half the range, and nothing from the range outwards.
    for (Case c : {Case{0, 1}, Case{4, 0.25f}, Case{8, 0}, Case{20, 0}})
        EXPECT_FLOAT_EQ(fire.Falloff(c.distance), c.falloff) << c.distance;
    // Distance over range would be 0 / 0 here. The result has to be 0, neither NaN nor the full
    // light that distance 0 gives otherwise.
    fire.range = 0;
    EXPECT_EQ(fire.Falloff(0), 0);
}

TEST(RenderSettings, TheSkyFadesFromTheHorizonUpwardsOrStaysOneColour) {
    RenderSettings s;
    EXPECT_EQ(s.SkyColorTowards({0, 1, 0}), s.skyColor) << "no horizon colour: one colour";
    EXPECT_EQ(s.SkyColorTowards({1, 0, 0}), s.skyColor);
    s.skyColor = {0, 0, 1};
    s.horizonColor = {1, 1, 1};
    EXPECT_EQ(s.SkyColorTowards({0, 1, 0}), glm::vec3(0, 0, 1));
    EXPECT_EQ(s.SkyColorTowards({1, 0, 0}), glm::vec3(1, 1, 1));
    EXPECT_EQ(s.SkyColorTowards({0, -1, 0}), glm::vec3(1, 1, 1)) << "below the horizon";
    // The directions are normalised, so their heights are about 0.2 and 0.89. Red is 1 at the
    // horizon and 0 overhead, which makes it a measure of how much horizon colour is left.
    glm::vec3 low = s.SkyColorTowards(glm::normalize(glm::vec3(1, 0.2f, 0)));
    glm::vec3 high = s.SkyColorTowards(glm::normalize(glm::vec3(1, 2, 0)));
    EXPECT_GT(low.r, high.r);
}

TEST(MeshShape, SurfacePatternsAreReadByNameAndAnUnknownOneIsDrawnPlain) {
    World world;
    LogCapture capture(world.log());
    // An empty name and an unknown one both parse to None; only the error count tells them apart.
    struct Case {
        const char* pattern;
        SurfacePattern parsed;
        size_t errors;
    };
    const Case cases[] = {
        {"", SurfacePattern::None, 0},         {"noise", SurfacePattern::Noise, 0},
        {"planks", SurfacePattern::Planks, 0}, {"stones", SurfacePattern::Stones, 0},
        {"water", SurfacePattern::Water, 0},   {"glow", SurfacePattern::Glow, 0},
        {"tartan", SurfacePattern::None, 1}};
    for (const Case& c : cases) {
        // Drops what earlier cases logged, so the count below belongs to this pattern alone.
        capture.Clear();
        GameObject* o = world.InstantiateDefinition(nlohmann::json{
            {"name", "Shape"}, {"components", {{{"type", "MeshShape"}, {"pattern", c.pattern}}}}});
        // The pattern and the error count are read only after a step has run.
        world.Step(0.02f);
        EXPECT_EQ(o->GetComponent<MeshShape>()->surfacePattern(), c.parsed) << c.pattern;
        EXPECT_EQ(capture.Count(LogLevel::Error), c.errors) << c.pattern;
    }
}
