/*
 * Checks that a capture attached to one logger collects that logger's lines and none written to
 * another logger.
 */
#include <gtest/gtest.h>

#include "platform/engine/LogCapture.h"

using namespace kestrow;

TEST(Logger, CaptureSeesLinesOfItsOwnLoggerOnly) {
    Logger server("server"), client("client");
    LogCapture capture(server);
    server.Warning("seen");
    client.Warning("not seen");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "seen"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
}
