/*
 * Draws small scenes through the whole client, from world to renderer to presenter, and reads back
 * pixels of the finished frame. A fixture opens a window for each test on a shared virtual
 * display; a test builds objects from JSON, asks for a frame and compares colours at chosen
 * points. Where a point matters in the world, the camera projects it to a pixel first. Several
 * tests switch off the detailed look and draw again to show what the plain look leaves out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Vignette.h"
#include "platform/render/client/ClientServices.h"
#include "platform/render/client/SceneRenderer.h"
#include "platform/render/client/VirtualDisplay.h"
#include "platform/render/client/Window.h"
#include "platform/render/client/WindowService.h"
#include "platform/ui/UiService.h"
#include "support/WindowedClient.h"

using namespace kestrow;
using nlohmann::json;

namespace {

constexpr int kWidth = 320, kHeight = 180;

// A client world drawing into a real window on a private X server, with
// Mesa's software renderer. Each test builds a small scene and looks at the
// pixels of the finished frame.
struct Rendering : ::testing::Test, kestrow::testing::WindowedClient {
    // Shared by the suite, so the X server starts once, while each test opens and closes its own
    // window and world on it.
    static inline std::unique_ptr<VirtualDisplay> display;

    static void SetUpTestSuite() { display = std::make_unique<VirtualDisplay>(kWidth, kHeight); }
    static void TearDownTestSuite() { display.reset(); }

    void SetUp() override {
        ASSERT_TRUE(Open(*display, kWidth, kHeight, "render test"));
        ASSERT_TRUE(renderer->ready());
    }
    void TearDown() override { Close(); }

    GameObject* Build(const char* definition) {
        return world->InstantiateDefinition(json::parse(definition));
    }
    // Sits at the origin with no rotation, looking along +Z, so scenes put what should be seen at
    // a positive z unless they move the camera.
    Camera* MainCamera() {
        GameObject* o = Build(R"({"name": "Main Camera", "tag": "MainCamera",
            "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}]})");
        return o->GetComponent<Camera>();
    }
    // Draws one frame and returns it; the PNG stays in the temp folder to look at.
    const Image& Frame(const std::string& name) {
        auto file = std::filesystem::temp_directory_path() / ("kestrow-render-" + name + ".png");
        // The capture has to be requested before the step, because the step is what draws the
        // frame.
        presenter->CaptureNextFrame(file);
        world->Step(1.0f / 60.0f);
        // EXPECT and not ASSERT, since ASSERT can only be used in functions that return nothing.
        EXPECT_TRUE(presenter->lastCaptureSaved());
        EXPECT_TRUE(std::filesystem::exists(file));
        // This is a reference to the presenter's latest capture, so take the pixels you need from
        // it before asking for another frame.
        return presenter->lastCapture();
    }
};

// Drops alpha and widens the bytes to signed ints, so that differences such as blue minus red can
// go below zero.
glm::ivec3 Rgb(const Image& image, int x, int y) {
    glm::u8vec4 p = image.At(x, y);
    return {p.r, p.g, p.b};
}

std::string Show(glm::ivec3 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The limits are loose because lighting changes how bright a pure red surface comes out; what
// counts is that red clearly leads and the others stay low.
bool Reddish(glm::ivec3 c) {
    return c.r > 80 && c.g < 40 && c.b < 40;
}

}  // namespace

TEST_F(Rendering, ABoxAheadIsSeenWhereItStandsAndOneBehindIsNot) {
    MainCamera();
    Build(R"({"name": "Sun", "rotation": [50, 0, 0], "components": [{"type": "Light"}]})");
    Build(R"({"name": "Red", "position": [0, 0, 5], "components": [
        {"type": "MeshShape", "kind": "box", "size": [1, 1, 1], "color": [1, 0, 0, 1]}]})");
    Build(R"({"name": "Blue", "position": [0, 0, -5], "components": [
        {"type": "MeshShape", "kind": "box", "size": [1, 1, 1], "color": [0, 0, 1, 1]}]})");
    const Image& image = Frame("box-ahead");
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(Reddish(Rgb(image, kWidth / 2, kHeight / 2)))
        << Show(Rgb(image, kWidth / 2, kHeight / 2));
    EXPECT_EQ(Rgb(image, 5, 5), glm::ivec3(0, 0, 0));  // the camera's black background
    // Samples every fourth pixel both ways, 80 x 45 points, which is fine enough to hit a box of
    // this size if it were drawn.
    int blue = 0;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4)
            if (Rgb(image, x, y).b > 40) ++blue;
    EXPECT_EQ(blue, 0);
    // The pixels alone could not tell a box that was skipped from one sent and clipped; these
    // counts can.
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1);
    EXPECT_EQ(renderer->lastFrame().culled, 1);  // the one behind is not even sent
}

TEST_F(Rendering, ShapeKindsAllDrawAndTheSkyFillsTheRest) {
    Camera* camera = MainCamera();
    camera->clearFlags = CameraClearFlags::Skybox;
    Build(R"({"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]})");
    Build(R"({"name": "Env", "components": [{"type": "RenderSettings", "fog": false,
        "skyColor": [0, 0, 1]}]})");
    const char* kinds[] = {"box", "sphere", "capsule", "cylinder", "cone"};
    for (int i = 0; i < 5; ++i) {
        // In this JSON library a braced list of pairs that each start with a string becomes an
        // object. The extra braces around the component make it an array holding one such object,
        // the form the definitions above have.
        json shape = {{"name", kinds[i]},
                      {"position", {-3 + 1.5 * i, 0, 8}},
                      {"components",
                       {{{"type", "MeshShape"},
                         {"kind", kinds[i]},
                         {"size", {1, 1.5, 1}},
                         {"color", {1, 0, 0, 1}}}}}};
        world->InstantiateDefinition(shape);
    }
    const Image& image = Frame("kinds");
    for (int i = 0; i < 5; ++i) {
        // Projects the centre of each shape with the same numbers it was placed by, x from -3 to 3
        // in steps of 1.5, so the pixel follows the camera's field of view.
        Vector3 at = camera->WorldToScreenPoint({-3 + 1.5f * i, 0, 8}, {kWidth, kHeight});
        EXPECT_TRUE(Reddish(Rgb(image, static_cast<int>(at.x), static_cast<int>(at.y))))
            << kinds[i] << " " << Show(Rgb(image, static_cast<int>(at.x), static_cast<int>(at.y)));
    }
    EXPECT_EQ(Rgb(image, 2, 2), glm::ivec3(0, 0, 255));
}

TEST_F(Rendering, TheWeaponCameraDrawsItsLayerOverTheWorld) {
    Camera* main = MainCamera();
    // Clears bit 13 and keeps the other layers. The weapon camera's mask, 8192, is 1 << 13, so the
    // rifle on layer 13 is drawn by that camera alone.
    main->cullingMask = ~(1 << 13);
    Build(R"({"name": "WeaponCamera", "components": [{"type": "Camera", "depth": 1,
        "clearFlags": 3, "cullingMask": 8192, "nearClipPlane": 0.01}]})");
    // The wall's front is at z = 1.9 and the rifle's at 2.75, so by depth the wall would hide the
    // rifle. Green in the middle therefore means that the second camera ignored the depth left by
    // the first.
    Build(R"({"name": "Wall", "position": [0, 0, 2], "components": [
        {"type": "MeshShape", "kind": "box", "size": [4, 4, 0.2], "color": [1, 0, 0, 1]}]})");
    Build(R"({"name": "Rifle", "layer": 13, "position": [0, 0, 3], "components": [
        {"type": "MeshShape", "kind": "box", "size": [0.5, 0.5, 0.5], "color": [0, 1, 0, 1]}]})");
    const Image& image = Frame("weapon-camera");
    glm::ivec3 centre = Rgb(image, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.g, 80) << Show(centre);
    EXPECT_LT(centre.r, 40) << Show(centre);
    // Sixty pixels to the right is past the rifle but still on the wall, which shows that the
    // second camera did not wipe the first one's picture.
    EXPECT_TRUE(Reddish(Rgb(image, kWidth / 2 + 60, kHeight / 2)));
}

TEST_F(Rendering, TheTerrainIsDrawnFromItsColliderSamples) {
    Camera* camera = MainCamera();
    // The ground runs from its pivot to 40 in x and z, so this is 30 above its middle, and the 90
    // degree pitch turns the view straight down.
    camera->transform().SetPosition({20, 30, 20});
    camera->transform().SetEulerAngles({90, 0, 0});
    Build(R"({"name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "Light"}]})");
    Build(R"({"name": "Ground", "components": [
        {"type": "TerrainCollider", "size": [40, 4, 40], "resolution": 17, "hills": [[20, 20, 8, 3]]},
        {"type": "MeshShape", "kind": "terrain"}]})");
    const Image& image = Frame("terrain");
    glm::ivec3 centre = Rgb(image, kWidth / 2, kHeight / 2);
    // Asks just for more green than blue, so the check does not depend on the exact shade of the
    // ground.
    EXPECT_GT(centre.g, centre.b) << Show(centre);
    EXPECT_GT(centre.g, 40) << Show(centre);
}

TEST_F(Rendering, TheVignetteDarkensTheCornersAsItsIntensityRises) {
    Camera* camera = MainCamera();
    camera->backgroundColor = {1, 1, 1, 1};
    auto* vignette = camera->gameObject().AddComponent<Vignette>();
    // The colour is copied out here, before the second frame is drawn. The vignette still has its
    // default settings, which must leave the white corner untouched.
    glm::ivec3 clearCorner = Rgb(Frame("vignette-off"), 0, 0);
    vignette->intensity = 0.6f;
    vignette->smoothness = 0.3f;
    const Image& image = Frame("vignette-on");
    EXPECT_EQ(clearCorner, glm::ivec3(255, 255, 255));
    EXPECT_LT(Rgb(image, 0, 0).r, 150);
    EXPECT_EQ(Rgb(image, kWidth / 2, kHeight / 2), glm::ivec3(255, 255, 255));
}

TEST_F(Rendering, WidgetsAreDrawnOverTheSceneAndNotDimmed) {
    Camera* camera = MainCamera();
    camera->gameObject().AddComponent<Vignette>()->intensity = 1;
    // Runs as a callback inside the UI's frame, because ImGui draw lists can only be filled while
    // a frame is open.
    ui->AddOverlay([] {
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(40, 40),
                                                      IM_COL32(255, 255, 0, 255));
    });
    const Image& image = Frame("widgets");
    // The square lies in the corner, where a vignette darkens most. Pure yellow there means that
    // the widgets were drawn after it.
    EXPECT_EQ(Rgb(image, 10, 10), glm::ivec3(255, 255, 0));
}

namespace {

// The sum of the three channels, from 0 for black to 765 for white; the limits in the tests below
// are on this scale.
int Brightness(glm::ivec3 c) {
    return c.r + c.g + c.b;
}

// A white floor lit by a low sun from behind the camera, a box hovering over
// it, and a camera looking straight down.
struct SunlitFloor : Rendering {
    Camera* camera = nullptr;
    void SetUp() override {
        // Comes first because the world that the camera and the objects are built in exists only
        // once the window is open.
        Rendering::SetUp();
        camera = MainCamera();
        camera->transform().SetPosition({0, 12, 0});
        camera->transform().SetEulerAngles({90, 0, 0});
        Build(R"({"name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "Light"}]})");
        Build(R"({"name": "Env", "components": [{"type": "RenderSettings", "fog": false,
            "shadowStrength": 0.8}]})");
        Build(R"({"name": "Floor", "components": [
            {"type": "MeshShape", "kind": "box", "size": [14, 0.1, 14], "color": [1, 1, 1, 1]}]})");
        Build(R"({"name": "Hover", "position": [0, 2, 0], "components": [
            {"type": "MeshShape", "kind": "box", "size": [1, 1, 1], "color": [0.2, 0.2, 0.8, 1]}]})");
    }
    // Looks up the pixel that shows a point of the world through this fixture's camera.
    glm::ivec3 At(const Image& image, const Vector3& world) {
        Vector3 p = camera->WorldToScreenPoint(world, {kWidth, kHeight});
        return Rgb(image, static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

}  // namespace

// The sun travels along +Z and down at 60 degrees, so the box's shadow falls
// 0.9 to 1.9 m beyond it on the floor, clear of the box itself in this view.
TEST_F(SunlitFloor, TheSunCastsTheShadowOfABoxOnTheFloorInTheDetailedLookOnly) {
    // The floor's top is at 0.05, so both points lie just above it. Going back from shade towards
    // the sun, the line climbs 1.732 for each metre of z and reaches the box's far side, z = 0.5,
    // at 0.06 + 0.9 x 1.732 = 1.62, between its bottom at 1.5 and its top at 2.5.
    const Vector3 shade{0, 0.06f, 1.4f}, open{-3, 0.06f, -3};
    const Image& detailed = Frame("shadow-detailed");
    glm::ivec3 dark = At(detailed, shade), lit = At(detailed, open);
    EXPECT_LT(Brightness(dark), Brightness(lit) * 3 / 4) << Show(dark) << " vs " << Show(lit);
    EXPECT_GT(renderer->lastFrame().shadowCasters, 0);
    renderer->SetDetailed(false);
    const Image& plain = Frame("shadow-plain");
    // A small tolerance, as the two points may still differ slightly by rounding.
    EXPECT_NEAR(Brightness(At(plain, shade)), Brightness(At(plain, open)), 6)
        << "the plain look has no shadows";
    EXPECT_EQ(renderer->lastFrame().shadowCasters, 0);
}

TEST_F(Rendering, TheSkyFadesUpFromTheHorizonWithTheSunInItAndThePlainSkyIsOneColour) {
    Camera* camera = MainCamera();
    camera->clearFlags = CameraClearFlags::Skybox;
    // The light travels towards the camera and down, so the sun stands 20
    // degrees up straight ahead.
    Build(R"({"name": "Sun", "rotation": [20, 180, 0], "components": [{"type": "Light"}]})");
    Build(R"({"name": "Env", "components": [{"type": "RenderSettings", "fog": false,
        "skyColor": [0.1, 0.3, 0.9], "horizonColor": [0.8, 0.85, 0.9], "sunSize": 6}]})");
    // A light's direction is the way it travels, so the sun is seen the opposite way.
    Vector3 sunDirection = -Light::Sun(*world)->direction();
    // The camera is at the origin, so the distance does not change the pixel; 500 simply puts the
    // point well ahead.
    Vector3 sun = camera->WorldToScreenPoint(sunDirection * 500.0f, {kWidth, kHeight});
    // A point behind the camera has no meaningful pixel, so the test stops here instead of reading
    // a wrong one.
    ASSERT_GT(sun.z, 0);
    const Image& image = Frame("sky");
    glm::ivec3 top = Rgb(image, 10, 2), bottom = Rgb(image, 10, kHeight - 3);
    glm::ivec3 disc = Rgb(image, static_cast<int>(sun.x), static_cast<int>(sun.y));
    // Blue minus red tells the two colours apart whatever their brightness: the sky colour gives
    // 0.8 x 255 = 204, the horizon about 25. Column 10 keeps both samples away from the sun, which
    // stands over the middle.
    EXPECT_GT(top.b - top.r, bottom.b - bottom.r + 40) << Show(top) << " over " << Show(bottom);
    EXPECT_GT(Brightness(disc), 700) << "the sun: " << Show(disc);
    EXPECT_GT(disc.r, 230);
    renderer->SetDetailed(false);
    const Image& plain = Frame("sky-plain");
    EXPECT_EQ(Rgb(plain, 10, 2), Rgb(plain, 10, kHeight - 3));
    EXPECT_EQ(Rgb(plain, static_cast<int>(sun.x), static_cast<int>(sun.y)), Rgb(plain, 10, 2))
        << "no sun in the plain sky";
}

// A campfire's light in the dark: the ground under it glows warm, the ground
// out of its range stays dark.
TEST_F(Rendering, APointLightLightsTheGroundWithinItsRange) {
    Camera* camera = MainCamera();
    camera->transform().SetPosition({0, 8, 0});
    camera->transform().SetEulerAngles({90, 0, 0});
    // With no sun in the scene and almost no ambient light, any brightness on the floor has to
    // come from the fire.
    Build(R"({"name": "Env", "components": [{"type": "RenderSettings", "fog": false,
        "ambientColor": [0.02, 0.02, 0.02], "groundColor": [0, 0, 0]}]})");
    Build(R"({"name": "Floor", "components": [
        {"type": "MeshShape", "kind": "box", "size": [20, 0.1, 20], "color": [1, 1, 1, 1]}]})");
    Build(R"({"name": "Fire", "position": [1.5, 1, 0], "components": [{"type": "PointLight",
        "color": [1, 0.6, 0.3], "intensity": 2, "range": 3}]})");
    auto at = [&](const Image& image, const Vector3& p) {
        Vector3 s = camera->WorldToScreenPoint(p, {kWidth, kHeight});
        return Rgb(image, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const Image& image = Frame("point-light");
    // The first point is 0.94 below the fire, well inside its range of 3. The second is about 5.6
    // away and must get nothing from it.
    glm::ivec3 under = at(image, {1.5f, 0.06f, 0}), away = at(image, {-4, 0.06f, 0});
    EXPECT_GT(under.r, 150) << Show(under);
    EXPECT_GT(under.r, under.b + 40) << "warm light: " << Show(under);
    EXPECT_LT(Brightness(away), 30) << Show(away);
    EXPECT_EQ(renderer->lastFrame().pointLights, 1);
    renderer->SetDetailed(false);
    // The same spot again, now in the plain look, where the fire must add next to nothing.
    EXPECT_LT(Brightness(at(Frame("point-light-plain"), {1.5f, 0.06f, 0})), 60);
}

// Boards show their seams and grain; the same wall without a pattern is one even colour.
TEST_F(Rendering, APlanksPatternStripesAWallThatIsEvenWithoutIt) {
    Camera* camera = MainCamera();
    Build(R"({"name": "Env", "components": [{"type": "RenderSettings", "fog": false,
        "ambientColor": [0.8, 0.8, 0.8]}]})");
    GameObject* wall = Build(R"({"name": "Wall", "position": [0, 0, 3], "components": [
        {"type": "MeshShape", "kind": "box", "size": [6, 6, 0.2], "color": [0.8, 0.55, 0.3, 1],
         "pattern": "planks"}]})");
    // Walks down the middle column over the central half of the picture, rows 45 to 134, and
    // returns the gap between its brightest and darkest pixel. Seams that run across the wall are
    // crossed on the way.
    auto spread = [&](const Image& image) {
        int lowest = 1000, highest = 0;
        for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y) {
            int b = Brightness(Rgb(image, kWidth / 2, y));
            lowest = std::min(lowest, b);
            highest = std::max(highest, b);
        }
        return highest - lowest;
    };
    EXPECT_GT(spread(Frame("planks")), 60);
    world->Destroy(wall);
    Build(R"({"name": "Plain", "position": [0, 0, 3], "components": [
        {"type": "MeshShape", "kind": "box", "size": [6, 6, 0.2], "color": [0.8, 0.55, 0.3, 1]}]})");
    // An extra step between swapping the walls and the capture, so the measured frame is not the
    // first one after the swap.
    world->Step(0.02f);
    // Leaves room for slight shading differences, yet stays far under the 60 that the planks have
    // to exceed.
    EXPECT_LT(spread(Frame("plain-wall")), 6);
    (void)camera;
}
