/*
 * Gives a test an empty folder whose path no other live instance shares.
 */
#pragma once
// A folder of its own for one test, removed with everything in it afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kestrow {

class TempFolder {
  public:
    TempFolder() {
        // The process id keeps parallel test runs apart, the counter several folders within one
        // run.
        static std::atomic<int> counter{0};
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("kestrow-db-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" +
                 (test ? test->name() : "none"));
        // An earlier process with the same id may have left a folder of this name behind.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code the removal does not throw for a file system error; an exception
        // leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace kestrow
