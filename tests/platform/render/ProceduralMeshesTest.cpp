/*
 * Grows rocks and tiers from seeds and checks the geometry itself, without a window or a GPU. One
 * helper walks the triangles, matches their edges in a map and adds up the enclosed volume;
 * another measures the reach from the pivot. The tests run these over several seeds, then check
 * that a seed repeats its mesh exactly. The last test covers the choice of a variant from a place
 * in the world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "platform/render/MeshShape.h"
#include "platform/render/ProceduralMeshes.h"

using namespace kestrow;

namespace {

using Point = std::tuple<long, long, long>;

// Flat shading gives each facet its own corners; the surface is closed when,
// with corners at the same place taken as one, every edge is crossed once in
// each direction: one facet on each side, both wound the same way round.
Point Weld(const Vector3& v) {
    // Rounds to steps of 0.00001, so 0.25 and 0.2500004 both become 25000. Whole numbers also give
    // the map exact keys to order and compare.
    return {std::lround(v.x * 1e5), std::lround(v.y * 1e5), std::lround(v.z * 1e5)};
}

// Collects the edges and the volume in one pass over the triangles, then judges the edges once the
// map is complete. A failed ASSERT leaves this helper but not the test that called it.
void ExpectClosedAndOutward(const MeshData& mesh, const char* name) {
    std::map<std::pair<Point, Point>, int> edges;
    double volume = 0;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const MeshVertex* v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = &mesh.vertices[mesh.indices[t + k]];
        // Left at its raw length, because the checks below use just its direction, which follows
        // from the order of the corners.
        Vector3 n = glm::cross(v[1]->position - v[0]->position, v[2]->position - v[0]->position);
        for (int k = 0; k < 3; ++k) {
            // The key keeps the direction of travel. Two facets that share the edge A-B and are
            // wound alike enter it once as A to B and once as B to A.
            ++edges[{Weld(v[k]->position), Weld(v[(k + 1) % 3]->position)}];
            ASSERT_NEAR(glm::length(v[k]->normal), 1, 1e-4f) << name;
            ASSERT_GT(glm::dot(v[k]->normal, n), 0) << name << ": normal against the winding";
        }
        // Signed volume of the tetrahedron between the triangle and the pivot, positive when the
        // facet faces away from it. Over a closed mesh the sum is the enclosed volume: a unit cube
        // would give 1, or -1 if wound inwards.
        volume += glm::dot(v[0]->position, glm::cross(v[1]->position, v[2]->position)) / 6.0;
    }
    for (auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << name << ": an edge crossed twice the same way (a flipped facet)";
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << name << ": a hole";
    }
    // Wound outwards, the enclosed volume comes out positive.
    EXPECT_GT(volume, 0.05) << name;
}

float Radius(const MeshData& mesh) {
    float r = 0;
    for (const MeshVertex& v : mesh.vertices)
        r = std::max(r, glm::length(v.position));
    return r;
}

}  // namespace

TEST(ProceduralMeshes, GrownMeshesAreClosedFaceOutwardsAndStayInTheirUnitSize) {
    struct Case {
        const char* name;
        std::function<MeshData(uint32_t)> grow;
        float maxRadius;  // from the pivot
    };
    // 0.71 is just above the square root of 0.5² + 0.5², about 0.707, which is how far the middle
    // of a unit cube's edge lies from its centre. The rocks are held to a sphere of radius 0.5.
    Case cases[] = {
        {"rock", [](uint32_t s) { return ProceduralMeshes::Rock(s); }, 0.5f},
        {"coarse rock", [](uint32_t s) { return ProceduralMeshes::Rock(s, 1); }, 0.5f},
        {"tier", [](uint32_t s) { return ProceduralMeshes::Tier(s); }, 0.71f},
    };
    for (const Case& c : cases) {
        // Includes both ends of the 32-bit range, where seed arithmetic is likeliest to wrap or
        // collapse to zero.
        for (uint32_t seed : {0u, 1u, 7u, 123456u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            MeshData mesh = c.grow(seed);
            ASSERT_GT(mesh.triangleCount(), 10u);
            ExpectClosedAndOutward(mesh, c.name);
            EXPECT_LE(Radius(mesh), c.maxRadius + 1e-5f);
            for (const MeshVertex& v : mesh.vertices) {
                ASSERT_LE(std::abs(v.position.x), 0.5f + 1e-5f);
                ASSERT_LE(std::abs(v.position.y), 0.5f + 1e-5f);
                ASSERT_LE(std::abs(v.position.z), 0.5f + 1e-5f);
            }
        }
    }
}

// A rock rests on its flat underside, not on a point.
TEST(ProceduralMeshes, RockHasAFlatUnderside) {
    for (uint32_t seed : {3u, 99u, 4242u}) {
        MeshData rock = ProceduralMeshes::Rock(seed);
        // Starts above the 0.5 that a mesh may reach, so the first vertex always replaces it.
        float bottom = 1, flatArea = 0;
        for (const MeshVertex& v : rock.vertices)
            bottom = std::min(bottom, v.position.y);
        EXPECT_NEAR(bottom, -0.32f, 1e-4f) << "seed " << seed;
        // Each facet has its own corners, so the normal of the first one speaks for the whole
        // triangle. Half the length of the cross product is the triangle's area.
        for (size_t t = 0; t < rock.indices.size(); t += 3)
            if (rock.vertices[rock.indices[t]].normal.y < -0.999f) {
                const Vector3& a = rock.vertices[rock.indices[t]].position;
                const Vector3& b = rock.vertices[rock.indices[t + 1]].position;
                const Vector3& c = rock.vertices[rock.indices[t + 2]].position;
                flatArea += 0.5f * glm::length(glm::cross(b - a, c - a));
            }
        EXPECT_GT(flatArea, 0.05f) << "seed " << seed;  // a face, not a point
    }
}

// Every client must grow the same boulder at the same place, and the
// dressing must not be one rock repeated.
TEST(ProceduralMeshes, SameSeedGivesTheSameMeshAndSeedsDiffer) {
    // The plus turns each lambda into a plain function pointer; without it the two would have
    // different types and could not share one list.
    for (auto grow : {+[](uint32_t s) { return ProceduralMeshes::Rock(s); },
                      +[](uint32_t s) { return ProceduralMeshes::Tier(s); }}) {
        MeshData a = grow(17), b = grow(17), c = grow(18);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        ASSERT_EQ(a.indices, b.indices);
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            ASSERT_EQ(a.vertices[i].position, b.vertices[i].position);
            ASSERT_EQ(a.vertices[i].color, b.vertices[i].color);
        }
        // A different vertex count already settles it. Positions are compared just when the counts
        // match, which also keeps the index inside both meshes.
        bool differs = a.vertices.size() != c.vertices.size();
        for (size_t i = 0; !differs && i < a.vertices.size(); ++i)
            differs = a.vertices[i].position != c.vertices[i].position;
        EXPECT_TRUE(differs);
    }
}

TEST(MeshShapeVariant, APlaceAlwaysPicksTheSameVariantAndPlacesSpreadOverAll) {
    // With one variant, or none, there is nothing to choose, and the answer must still be a usable
    // 0.
    EXPECT_EQ(MeshShape::VariantAt({12.3f, 0, -4.5f}, 1), 0u);
    EXPECT_EQ(MeshShape::VariantAt({12.3f, 0, -4.5f}, 0), 0u);
    EXPECT_EQ(MeshShape::VariantAt({12.3f, 0, -4.5f}, 8),
              MeshShape::VariantAt({12.3f, 5, -4.5f}, 8))
        << "the height (a rock sunk or lifted) must not change its look";
    std::set<uint32_t> seen;
    for (int i = 0; i < 60; ++i) {
        // x moves in even steps while z grows with the square of i, so the places do not lie on a
        // regular grid: i = 10 gives x = -39 and z = 37.
        uint32_t v = MeshShape::VariantAt({-60.0f + 2.1f * i, 0, 0.37f * i * i}, 8);
        ASSERT_LT(v, 8u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 8u);
}
