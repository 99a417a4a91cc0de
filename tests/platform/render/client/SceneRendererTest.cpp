#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Vignette.h"
#include "platform/render/client/ClientServices.h"
#include "platform/render/client/SceneRenderer.h"
#include "platform/render/client/VirtualDisplay.h"
#include "platform/render/client/Window.h"
#include "platform/render/client/WindowService.h"
#include "platform/ui/UiService.h"

using namespace kestrow;
using nlohmann::json;

namespace {

constexpr int kWidth = 320, kHeight = 180;

// A client world drawing into a real window on a private X server, with
// Mesa's software renderer. Each test builds a small scene and looks at the
// pixels of the finished frame.
struct Rendering : ::testing::Test {
    static inline std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
    WindowService* presenter = nullptr;
    UiService* ui = nullptr;
    SceneRenderer* renderer = nullptr;

    static void SetUpTestSuite() { display = std::make_unique<VirtualDisplay>(kWidth, kHeight); }
    static void TearDownTestSuite() { display.reset(); }

    void SetUp() override {
        ASSERT_TRUE(display->running()) << display->error();
        Logger log("render-test");
        window = Window::Open({.title = "render test",
                               .width = kWidth,
                               .height = kHeight,
                               .vsync = false,
                               .resizable = false},
                              log);
        ASSERT_NE(window, nullptr);
        world = std::make_unique<World>(WorldOptions{.name = "client", .headless = false});
        ClientServices client = ClientServices::Add(*world, *window);
        renderer = &client.renderer;
        ui = &client.ui;
        presenter = &client.window;
        ASSERT_TRUE(renderer->ready());
    }
    void TearDown() override {
        world.reset();  // the services release their GL objects before the window goes
        window.reset();
    }

    GameObject* Build(const char* definition) {
        return world->InstantiateDefinition(json::parse(definition));
    }
    Camera* MainCamera() {
        GameObject* o = Build(R"({"name": "Main Camera", "tag": "MainCamera",
            "components": [{"type": "Camera", "clearFlags": 2, "backgroundColor": [0, 0, 0, 1]}]})");
        return o->GetComponent<Camera>();
    }
    // Draws one frame and returns it; the PNG stays in the temp folder to look at.
    const Image& Frame(const std::string& name) {
        auto file = std::filesystem::temp_directory_path() / ("kestrow-render-" + name + ".png");
        presenter->CaptureNextFrame(file);
        world->Step(1.0f / 60.0f);
        EXPECT_TRUE(presenter->lastCaptureSaved());
        EXPECT_TRUE(std::filesystem::exists(file));
        return presenter->lastCapture();
    }
};

glm::ivec3 Rgb(const Image& image, int x, int y) {
    glm::u8vec4 p = image.At(x, y);
    return {p.r, p.g, p.b};
}

std::string Show(glm::ivec3 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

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
    int blue = 0;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4)
            if (Rgb(image, x, y).b > 40) ++blue;
    EXPECT_EQ(blue, 0);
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
        Vector3 at = camera->WorldToScreenPoint({-3 + 1.5f * i, 0, 8}, {kWidth, kHeight});
        EXPECT_TRUE(Reddish(Rgb(image, static_cast<int>(at.x), static_cast<int>(at.y))))
            << kinds[i] << " " << Show(Rgb(image, static_cast<int>(at.x), static_cast<int>(at.y)));
    }
    EXPECT_EQ(Rgb(image, 2, 2), glm::ivec3(0, 0, 255));
}

TEST_F(Rendering, TheWeaponCameraDrawsItsLayerOverTheWorld) {
    Camera* main = MainCamera();
    main->cullingMask = ~(1 << 13);
    Build(R"({"name": "WeaponCamera", "components": [{"type": "Camera", "depth": 1,
        "clearFlags": 3, "cullingMask": 8192, "nearClipPlane": 0.01}]})");
    Build(R"({"name": "Wall", "position": [0, 0, 2], "components": [
        {"type": "MeshShape", "kind": "box", "size": [4, 4, 0.2], "color": [1, 0, 0, 1]}]})");
    Build(R"({"name": "Rifle", "layer": 13, "position": [0, 0, 3], "components": [
        {"type": "MeshShape", "kind": "box", "size": [0.5, 0.5, 0.5], "color": [0, 1, 0, 1]}]})");
    const Image& image = Frame("weapon-camera");
    glm::ivec3 centre = Rgb(image, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.g, 80) << Show(centre);
    EXPECT_LT(centre.r, 40) << Show(centre);
    EXPECT_TRUE(Reddish(Rgb(image, kWidth / 2 + 60, kHeight / 2)));
}

TEST_F(Rendering, TheTerrainIsDrawnFromItsColliderSamples) {
    Camera* camera = MainCamera();
    camera->transform().SetPosition({20, 30, 20});
    camera->transform().SetEulerAngles({90, 0, 0});
    Build(R"({"name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "Light"}]})");
    Build(R"({"name": "Ground", "components": [
        {"type": "TerrainCollider", "size": [40, 4, 40], "resolution": 17, "hills": [[20, 20, 8, 3]]},
        {"type": "MeshShape", "kind": "terrain"}]})");
    const Image& image = Frame("terrain");
    glm::ivec3 centre = Rgb(image, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.g, centre.b) << Show(centre);
    EXPECT_GT(centre.g, 40) << Show(centre);
}

TEST_F(Rendering, TheVignetteDarkensTheCornersAsItsIntensityRises) {
    Camera* camera = MainCamera();
    camera->backgroundColor = {1, 1, 1, 1};
    auto* vignette = camera->gameObject().AddComponent<Vignette>();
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
    ui->AddOverlay([] {
        ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(40, 40),
                                                      IM_COL32(255, 255, 0, 255));
    });
    const Image& image = Frame("widgets");
    EXPECT_EQ(Rgb(image, 10, 10), glm::ivec3(255, 255, 0));
}
