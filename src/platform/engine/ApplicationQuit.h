#pragma once
// A request to end the application, which the frame loop that runs the world
// reads after each frame (the menu's quit button, the login screen's).
namespace kestrow {

class World;

class ApplicationQuit {
  public:
    static void Request(World& world);
    static bool Requested(World& world);

  private:
    bool requested_ = false;
};

}  // namespace kestrow
