/*
 * Pins down the angle conventions of the math helpers: degrees, yaw growing from +z (north) to +x
 * (east), negative pitch looking up, and Euler angles read back as 0 to 360.
 */
#include <gtest/gtest.h>

#include "platform/engine/MathUtil.h"

using namespace kestrow;

TEST(MathUtil, TurningFromNorthToEastIsPlusNinetyDegrees) {
    EXPECT_NEAR(math::Yaw({0, 0, 1}), 0, 1e-4);
    EXPECT_NEAR(math::Yaw({1, 0, 0}), 90, 1e-4);
    EXPECT_NEAR(math::DeltaAngle(math::Yaw({0, 0, 1}), math::Yaw({1, 0, 0})), 90, 1e-4);
    Vector3 east = math::Forward(math::Euler(0, 90, 0));
    EXPECT_NEAR(east.x, 1, 1e-5);
    EXPECT_NEAR(east.z, 0, 1e-5);
}

TEST(MathUtil, LookingThirtyDegreesUpIsPitchThreeThirty) {
    Quaternion up30 = math::Euler(-30, 0, 0);
    EXPECT_GT(math::Forward(up30).y, 0) << "negative pitch looks up";
    EXPECT_NEAR(math::EulerAngles(up30).x, 330, 1e-3);
    // 330 * 255 / 360 = 233.75, truncated to 233; unpacking gives 233 * 360 / 255 = 328.94, so
    // about a degree is lost.
    EXPECT_EQ(math::PackAngle(330), 233);
    EXPECT_NEAR(math::UnpackAngle(233), 328.9, 0.05);
}

TEST(MathUtil, EulerAnglesRoundTripInZeroToThreeSixty) {
    struct Case {
        Vector3 in, out;
    };
    for (const Case& c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, -20, -30}, {350, 340, 330}},
                          Case{{0, 370, 0}, {0, 10, 0}}, Case{{45, 180, 0}, {45, 180, 0}}}) {
        Vector3 e = math::EulerAngles(math::Euler(c.in));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(e[i], c.out[i], 1e-3) << "axis " << i << " of " << c.in[i];
    }
}

TEST(MathUtil, StraightDownKeepsTheYaw) {
    Vector3 e = math::EulerAngles(math::Euler(90, 30, 0));
    // At pitch 90 yaw and roll turn about the same axis, so the split between them is ambiguous;
    // the yaw must come back as 30.
    EXPECT_NEAR(e.x, 90, 1e-2);
    EXPECT_NEAR(e.y, 30, 1e-2);
}

TEST(MathUtil, PackAngleWrapsAndTruncates) {
    struct Case {
        float degrees;
        uint8_t packed;
    };
    // One unit is 360 / 255 = 1.412 degrees, which separates 1.42 from 1.41; -30 wraps to 330
    // before packing.
    for (const Case& c : {Case{0, 0}, Case{359.9f, 254}, Case{360, 0}, Case{-30, 233},
                          Case{1.42f, 1}, Case{1.41f, 0}})
        EXPECT_EQ(math::PackAngle(c.degrees), c.packed) << c.degrees;
}

TEST(MathUtil, DeltaAngleTakesTheShortWay) {
    EXPECT_NEAR(math::DeltaAngle(350, 10), 20, 1e-4);
    EXPECT_NEAR(math::DeltaAngle(10, 350), -20, 1e-4);
    // An exact half turn comes out as +180, not -180.
    EXPECT_NEAR(math::DeltaAngle(0, 180), 180, 1e-4);
}

TEST(MathUtil, LookRotationFacesTheDirection) {
    Quaternion q = math::LookRotation({1, 0, 1});
    EXPECT_NEAR(math::EulerAngles(q).y, 45, 1e-3);
    Vector3 f = math::Forward(math::LookRotation({0, -1, 0}));
    EXPECT_NEAR(f.y, -1, 1e-5) << "straight down still works";
}
