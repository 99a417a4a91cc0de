#pragma once
// The headless dedicated server: one world without window, GL or audio that
// loads a level and runs its frame loop until SIGINT or SIGTERM.
#include "app/LaunchOptions.h"

namespace kestrow {

class NetworkManager;
class World;

class DedicatedServer {
  public:
    explicit DedicatedServer(const LaunchOptions& options);
    // Runs until a shutdown is requested; returns the process's exit code.
    int Run();
    // Builds the world and loads the level; false when the level cannot load or its
    // database cannot be opened and written.
    bool Start(World& world);
    // The deliberate stop: every player saved as offline, the database closed. The exit
    // code: 0, or kUnwritten when saves could not be written (named in the log).
    static int Stop(World& world);
    static constexpr int kUnwritten = 3;

  private:
    bool DatabaseWritable(World& world);
    bool ChooseStore(World& world);
    bool StartOperating(World& world);
    void ApplySettings(NetworkManager& manager);

    LaunchOptions options_;
};

}  // namespace kestrow
