// The world as a client draws it with people in it: level 1 with other
// players walking in front of the login camera, a wolf trotting past and the
// level's items lying on the ground, looked at in the finished picture.
#ifdef KESTROW_HAS_CLIENT

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define KESTROW_LSAN 1
#endif
#endif

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include "integration/ClientProcess.h"
#include "platform/animation/Animator.h"
#include "platform/engine/World.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/client/ClientServices.h"
#include "platform/render/client/SceneRenderer.h"
#include "platform/render/client/VirtualDisplay.h"
#include "platform/render/client/Window.h"
#include "platform/render/client/WindowService.h"
#include "player/ItemModel.h"
#include "player/Player.h"
#include "player/SurvivorSession.h"
#include "support/WindowedClient.h"
#include "ui/UINameTags.h"

namespace kestrow::testing {
namespace {

constexpr int kWidth = 640, kHeight = 360;

bool Grass(glm::ivec3 c) {
    return c.g > c.r + 8 && c.g > c.b + 8;
}
bool Sky(glm::ivec3 c) {
    return c.b > 150 && c.b > c.r + 20;
}

struct Figures : ::testing::Test, WindowedClient {
    static inline std::unique_ptr<VirtualDisplay> display;
    std::vector<GameObject*> walkers;
    GameObject* wolf = nullptr;

    static void SetUpTestSuite() { display = std::make_unique<VirtualDisplay>(kWidth, kHeight); }
    static void TearDownTestSuite() { display.reset(); }

    void SetUp() override {
#ifdef KESTROW_LSAN
        // Mesa's software driver and dbus keep allocations past the window's
        // life in libraries unloaded before the leak check; the game code drawn
        // here is leak-checked by the headless tests of its own folders.
        __lsan_disable();
#endif
        ASSERT_TRUE(Open(*display, kWidth, kHeight, "figures"));
        PhysicsWorld::Of(*world);
        Navigation::Of(*world);
        ASSERT_TRUE(world->scenes().Load("Level1"));
        world->CreateObject("Name tags")->AddComponent<UINameTags>();
        const auto* ground = world->FindObjectOfType<TerrainCollider>();
        ASSERT_NE(ground, nullptr);
        // Three players walking across the view between the camera and the fire,
        // their own logic off (there is no server to move them).
        for (int k = 0; k < 3; ++k) {
            float x = -4.0f + 3.5f * static_cast<float>(k), z = -6;
            // Dressed as a new character is: cap and shirt.
            Player* player = CreateSurvivor(*world, "Walker " + std::to_string(k + 1));
            ASSERT_NE(player, nullptr);
            GameObject* o = &player->gameObject();
            o->transform().SetPosition({x, ground->HeightAt(x, z), z});
            o->SetName("Walker " + std::to_string(k + 1));
            o->GetComponent<Player>()->SetEnabled(false);
            auto* animator = o->GetComponent<Animator>();
            animator->SetBool("OnGround", true);
            animator->SetFloat("DirZ", 3);
            walkers.push_back(o);
        }
        wolf = world->Instantiate("Wolf", {2.5f, ground->HeightAt(2.5f, -9), -9});
        ASSERT_NE(wolf, nullptr);
    }
    void TearDown() override {
        Close();
#ifdef KESTROW_LSAN
        __lsan_enable();
#endif
    }

    const Image& Picture() {
        // Half a second of walking and trotting, then the picture.
        for (int frame = 0; frame < 15; ++frame) {
            wolf->transform().SetPosition(wolf->transform().position() + Vector3(0.05f, 0, 0));
            world->Step(1.0f / 30.0f);
        }
        auto file = std::filesystem::temp_directory_path() / "kestrow-figures.png";
        presenter->CaptureNextFrame(file);
        world->Step(1.0f / 30.0f);
        EXPECT_TRUE(presenter->lastCaptureSaved());
        return presenter->lastCapture();
    }
    glm::ivec3 At(const Image& image, const Vector3& point) {
        Vector3 p = Camera::Main(*world)->WorldToScreenPoint(point, {kWidth, kHeight});
        EXPECT_GT(p.z, 0);
        int x = std::clamp(static_cast<int>(p.x), 0, kWidth - 1);
        int y = std::clamp(static_cast<int>(p.y), 0, kHeight - 1);
        glm::u8vec4 c = image.At(x, y);
        return {c.r, c.g, c.b};
    }
};

}  // namespace

TEST_F(Figures, PlayersAWolfAndItemsStandOutFromTheGroundAndTheSky) {
    const Image& image = Picture();
    ASSERT_EQ(image.width, kWidth);
    std::set<int> colours;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 5)
        colours.insert(image.rgba[i] / 16 << 8 | image.rgba[i + 1] / 16 << 4 |
                       image.rgba[i + 2] / 16);
    EXPECT_GT(colours.size(), 60u);
    // Each figure's chest is body, not ground; a metre beside it is ground or sky.
    for (GameObject* walker : walkers) {
        SCOPED_TRACE(walker->name());
        Vector3 feet = walker->transform().position();
        glm::ivec3 chest = At(image, feet + Vector3(0, 1.25f, 0));
        glm::ivec3 beside = At(image, feet + Vector3(1.2f, 1.25f, 0));
        EXPECT_FALSE(Grass(chest) || Sky(chest)) << chest.r << "," << chest.g << "," << chest.b;
        EXPECT_GT(chest.r, chest.b) << "skin or cloth is warm";
        EXPECT_TRUE(Grass(beside) || Sky(beside)) << beside.r << "," << beside.g << "," << beside.b;
        // The name over the head: white letters in the tag's box.
        Vector3 head = Camera::Main(*world)->WorldToScreenPoint(feet + Vector3(0, 2.15f, 0),
                                                                {kWidth, kHeight});
        int white = 0;
        for (int y = static_cast<int>(head.y) - 8; y < static_cast<int>(head.y) + 8; ++y)
            for (int x = static_cast<int>(head.x) - 30; x < static_cast<int>(head.x) + 30; ++x) {
                glm::u8vec4 c =
                    image.At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
                white += c.r > 220 && c.g > 220 && c.b > 220 ? 1 : 0;
            }
        EXPECT_GT(white, 5) << "no name over the head";
    }
    // The wolf's grey coat.
    glm::ivec3 coat = At(image, wolf->transform().position() + Vector3(0, 0.6f, 0));
    EXPECT_FALSE(Grass(coat)) << coat.r << "," << coat.g << "," << coat.b;
    EXPECT_LT(std::abs(coat.r - coat.g), 30);
    // Some of the level's logs lie in view, brown against the grass.
    int logs = 0, brown = 0;
    for (ItemModel* model : world->FindObjectsOfType<ItemModel>()) {
        if (model->shown() != "log") continue;
        Vector3 p = Camera::Main(*world)->WorldToScreenPoint(
            model->transform().position() + Vector3(0, 0.11f, 0), {kWidth, kHeight});
        if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= kWidth || p.y >= kHeight) continue;
        ++logs;
        glm::u8vec4 c = image.At(static_cast<int>(p.x), static_cast<int>(p.y));
        brown += c.r > c.g && c.g > c.b ? 1 : 0;
    }
    EXPECT_GT(logs, 0);
    EXPECT_GT(brown, 0);
}

// The game's first picture: the menu's camp, its fire burning in front of
// the cabin of boards, under the sky.
TEST(MenuScreenshot, TheMenuShowsTheCampfireBurningBeforeTheWoodenCabin) {
    TempFolder folder;
    // The detailed look, as a machine that chose High draws it: a first start
    // in software drawing would pick Low, whose half-size picture thins the flames.
    std::ofstream(folder.path() / "settings.json") << R"({"QualityPreset": "High"})";
    VirtualDisplay display(1280, 720);
    ASSERT_TRUE(display.running()) << display.error();
    ClientRun run = RunClient(folder, {"--after", "1.5"});
    ASSERT_EQ(run.exitCode, 0) << run.log;
    std::error_code ignored;
    std::filesystem::copy_file(run.screenshot,
                               std::filesystem::temp_directory_path() / "kestrow-client-menu.png",
                               std::filesystem::copy_options::overwrite_existing, ignored);
    Image image;
    {
        int channels = 0;
        unsigned char* data =
            stbi_load(run.screenshot.c_str(), &image.width, &image.height, &channels, 4);
        ASSERT_NE(data, nullptr) << run.log;
        image.rgba.assign(data, data + static_cast<size_t>(image.width) * image.height * 4);
        stbi_image_free(data);
    }
    int fire = 0, wood = 0, sky = 0, grass = 0, total = 0;
    for (int y = 0; y < image.height; y += 2)
        for (int x = 0; x < image.width; x += 2) {
            glm::u8vec4 c = image.At(x, y);
            glm::ivec3 p{c.r, c.g, c.b};
            ++total;
            fire += p.r > 220 && p.g > 90 && p.b < 90 ? 1 : 0;
            wood += p.r > p.g + 15 && p.g > p.b + 10 && p.r < 200 && p.r > 60 ? 1 : 0;
            sky += Sky(p) ? 1 : 0;
            grass += Grass(p) ? 1 : 0;
        }
    EXPECT_GT(fire, 10) << "no flames";
    EXPECT_GT(wood, total / 100) << "no wooden walls";
    EXPECT_GT(sky, total / 10);
    EXPECT_GT(grass, total / 5);
}

}  // namespace kestrow::testing

#endif  // KESTROW_HAS_CLIENT
