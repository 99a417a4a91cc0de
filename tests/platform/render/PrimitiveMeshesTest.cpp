#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/render/PrimitiveMeshes.h"

using namespace kestrow;

namespace {

struct Extent {
    Vector3 min{1e9f}, max{-1e9f};
};

Extent Bounds(const MeshData& mesh) {
    Extent e;
    for (const MeshVertex& v : mesh.vertices) {
        e.min = glm::min(e.min, v.position);
        e.max = glm::max(e.max, v.position);
    }
    return e;
}

// Every triangle of a convex shape centred on the pivot faces away from the
// centre, and so do the normals of its corners. Faces that point inwards
// would be culled and leave holes in the picture.
void ExpectFacingOutwards(const MeshData& mesh) {
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vector3& a = mesh.vertices[mesh.indices[t]].position;
        const Vector3& b = mesh.vertices[mesh.indices[t + 1]].position;
        const Vector3& c = mesh.vertices[mesh.indices[t + 2]].position;
        Vector3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-7f) continue;  // the degenerate slivers at a pole
        Vector3 centroid = (a + b + c) / 3.0f;
        ASSERT_GT(glm::dot(n, centroid), 0) << "triangle " << t / 3 << " faces inwards";
        for (size_t k = 0; k < 3; ++k) {
            const MeshVertex& v = mesh.vertices[mesh.indices[t + k]];
            ASSERT_NEAR(glm::length(v.normal), 1, 1e-4f);
            ASSERT_GT(glm::dot(v.normal, n), 0) << "normal of triangle " << t / 3;
        }
    }
}

}  // namespace

TEST(PrimitiveMeshes, ClosedShapesFaceOutwardsAndFillTheirUnitSize) {
    struct Case {
        const char* name;
        MeshData mesh;
        Vector3 halfSize;
    };
    Case cases[] = {
        {"box", PrimitiveMeshes::Box(), {0.5f, 0.5f, 0.5f}},
        {"sphere", PrimitiveMeshes::Sphere(), {0.5f, 0.5f, 0.5f}},
        {"cylinder", PrimitiveMeshes::Cylinder(), {0.5f, 0.5f, 0.5f}},
        {"cone", PrimitiveMeshes::Cone(), {0.5f, 0.5f, 0.5f}},
        {"capsule", PrimitiveMeshes::Capsule(0.5f, 2), {0.5f, 1, 0.5f}},
        {"stubby capsule", PrimitiveMeshes::Capsule(0.5f, 0.4f), {0.5f, 0.5f, 0.5f}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFacingOutwards(c.mesh);
        Extent e = Bounds(c.mesh);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(e.max[axis], c.halfSize[axis], 1e-3f) << axis;
            EXPECT_NEAR(e.min[axis], -c.halfSize[axis], 1e-3f) << axis;
        }
    }
}

TEST(PrimitiveMeshes, BoxHasFourCornersAFaceForFlatShading) {
    MeshData box = PrimitiveMeshes::Box();
    EXPECT_EQ(box.vertices.size(), 24u);
    EXPECT_EQ(box.triangleCount(), 12u);
}

TEST(PrimitiveMeshes, PlaneFacesUp) {
    MeshData plane = PrimitiveMeshes::Plane();
    ASSERT_EQ(plane.triangleCount(), 2u);
    for (size_t t = 0; t < plane.indices.size(); t += 3) {
        const Vector3& a = plane.vertices[plane.indices[t]].position;
        Vector3 n = glm::cross(plane.vertices[plane.indices[t + 1]].position - a,
                               plane.vertices[plane.indices[t + 2]].position - a);
        EXPECT_GT(n.y, 0);
    }
}

TEST(PrimitiveMeshes, HeightfieldSpansItsSizeFromThePivotAndFacesUp) {
    const int resolution = 3;
    std::vector<float> heights{0, 0, 0, 0, 2, 0, 0, 0, 4};
    MeshData terrain = PrimitiveMeshes::Heightfield(heights, resolution, {10, 1, 20});
    ASSERT_EQ(terrain.vertices.size(), 9u);
    EXPECT_EQ(terrain.triangleCount(), 8u);
    EXPECT_EQ(terrain.vertices[4].position, Vector3(5, 2, 10));  // row 1 along +Z
    EXPECT_EQ(terrain.vertices[8].position, Vector3(10, 4, 20));
    for (size_t t = 0; t < terrain.indices.size(); t += 3) {
        const Vector3& a = terrain.vertices[terrain.indices[t]].position;
        Vector3 n = glm::cross(terrain.vertices[terrain.indices[t + 1]].position - a,
                               terrain.vertices[terrain.indices[t + 2]].position - a);
        EXPECT_GT(n.y, 0) << "triangle " << t / 3;
    }
    // The slope down from the middle sample towards -X tilts that corner's normal to -X.
    EXPECT_LT(terrain.vertices[3].normal.x, 0);
    // Lowest samples are coloured as the bottom of the gradient, the highest as its top.
    EXPECT_EQ(terrain.vertices[0].color, PrimitiveMeshes::HeightColor(0));
    EXPECT_EQ(terrain.vertices[8].color, PrimitiveMeshes::HeightColor(1));
}

TEST(PrimitiveMeshes, HeightfieldTakesGivenColoursAndRefusesMismatchedSamples) {
    std::vector<float> flat(4, 0.0f);
    std::vector<glm::vec4> colors(4, glm::vec4(1, 0, 0, 1));
    MeshData red = PrimitiveMeshes::Heightfield(flat, 2, {1, 1, 1}, colors);
    for (const MeshVertex& v : red.vertices)
        EXPECT_EQ(v.color, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(PrimitiveMeshes::Heightfield(flat, 3, {1, 1, 1}).vertices.empty());
    EXPECT_TRUE(PrimitiveMeshes::Heightfield({}, 1, {1, 1, 1}).vertices.empty());
}

// The ground's colour by where it lies: grass on the flat, dirt and then rock
// as it steepens, rock on the high tops, sand along the shore.
TEST(PrimitiveMeshes, TerrainIsGrassOnTheFlatRockOnSteepFacesAndSandByTheWater) {
    auto green = [](glm::vec4 c) { return c.g > c.r + 0.05f && c.g > c.b + 0.05f; };
    auto grey = [](glm::vec4 c) {
        return std::abs(c.r - c.g) < 0.06f && std::abs(c.g - c.b) < 0.06f;
    };
    auto sandy = [](glm::vec4 c) { return c.r > 0.65f && c.g > 0.6f && c.b < c.g - 0.1f; };
    auto brown = [](glm::vec4 c) { return c.r > c.g + 0.05f && c.g > c.b + 0.05f; };
    struct Case {
        float t, up, shore;
        bool (*looks)(glm::vec4);
        const char* what;
    };
    const Case cases[] = {
        {0.1f, 1.0f, 0, green, "a low meadow"},
        {0.5f, 0.97f, 0, green, "a gentle hillside"},
        {0.3f, 0.81f, 0, brown, "a steeper bank of dirt"},
        {0.3f, 0.6f, 0, grey, "a cliff"},
        {1.0f, 1.0f, 0, grey, "a bare summit"},
        {0.0f, 1.0f, 1, sandy, "the water line"},
    };
    for (const Case& c : cases) {
        glm::vec4 color = PrimitiveMeshes::TerrainColor(c.t, c.up, c.shore);
        EXPECT_TRUE(c.looks(color))
            << c.what << ": " << color.r << "," << color.g << "," << color.b;
        EXPECT_EQ(color.a, 1);
    }
}

TEST(PrimitiveMeshes, AHeightfieldWithAShoreIsSandyBelowItAndGrassyAboveIt) {
    // A low left column by the water, a shelf inland and one peak.
    const int resolution = 3;
    std::vector<float> heights{-1, 2, 2, -1, 2, 2, -1, 2, 6};
    MeshData terrain = PrimitiveMeshes::Heightfield(heights, resolution, {40, 1, 40}, {},
                                                    {.slopes = true, .shoreHeight = -0.8f});
    ASSERT_EQ(terrain.vertices.size(), 9u);
    glm::vec4 shore = terrain.vertices[3].color, inland = terrain.vertices[5].color;
    EXPECT_GT(shore.r, 0.65f) << "sand at the water";
    EXPECT_GT(inland.g, inland.r) << "grass up on the shelf";
    // Without the ground look the old height colouring stays.
    MeshData plain = PrimitiveMeshes::Heightfield(heights, resolution, {40, 1, 40});
    EXPECT_EQ(plain.vertices[3].color, PrimitiveMeshes::HeightColor(0));
}
