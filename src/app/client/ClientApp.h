#pragma once
// The desktop client: a window, a world with the client's services, and the
// frame loop at the display's rate. It opens on the menu, or for --host and
// --connect directly on the level's login screen; with --account (and
// --character) a scripted start plays the screens. Optionally saves a
// screenshot and quits.
#include "app/LaunchOptions.h"

namespace kestrow {

class GameObject;
class World;

class ClientApp {
  public:
    explicit ClientApp(const LaunchOptions& options) : options_(options) {}
    // Runs until the window closes or the game quits; returns the process's exit code.
    int Run();

  private:
    bool LoadFirstScene(World& world);
    void AddScreens(World& world);
    // The placing, giving and holding of a scripted start, when asked for.
    void AddActions(GameObject& screens);

    LaunchOptions options_;
    bool scriptStarted_ = false;
};

}  // namespace kestrow
