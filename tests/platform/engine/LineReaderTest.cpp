// Lines written into a real pipe arrive whole, in order, however the writes cut them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/engine/LineReader.h"

namespace kestrow {

TEST(LineReader, LinesFromAPipeArriveWholeInOrderAndTheEndIsSeen) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    LineReader reader(fds[0]);
    std::vector<std::string> lines;
    EXPECT_FALSE(reader.Take(lines)) << "nothing yet";
    // 900 bytes past the cap: the expected list holds this line cut to kMaxLineBytes, and the
    // surplus must not come out as a line of its own.
    const std::string overlong(LineReader::kMaxLineBytes + 900, 'x');
    // "thr" has to wait for "ee\n" to become "three", "two\r\n" loses both end bytes, and "\n\n"
    // leaves one empty line. "tail" has no newline, so only the end of the pipe completes it.
    for (const std::string& chunk : {std::string("one\ntwo\r\nthr"), std::string("ee\n\n"),
                                     overlong + "\n", std::string("tail")})
        ASSERT_EQ(::write(fds[1], chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    ::close(fds[1]);
    // Waits for the end, not for the first line.
    while (!reader.ended())
        reader.AwaitLine(std::chrono::seconds(5));
    EXPECT_TRUE(reader.Take(lines));
    const std::vector<std::string> expected = {
        "one", "two", "three", "", std::string(LineReader::kMaxLineBytes, 'x'), "tail"};
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(reader.Take(lines)) << "taken once";
    ::close(fds[0]);
}

TEST(LineReader, AReaderWithoutADescriptorQueuesWhatIsPushed) {
    LineReader reader(-1);
    reader.Push("status");
    std::vector<std::string> lines;
    EXPECT_TRUE(reader.Take(lines));
    EXPECT_EQ(lines, std::vector<std::string>{"status"});
    EXPECT_FALSE(LineReader::Readable(-1));
}

}  // namespace kestrow
