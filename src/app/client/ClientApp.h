#pragma once
// The desktop client: a window, a world with the client's services, and the
// frame loop at the display's rate. Optionally saves a screenshot and quits.
#include "app/LaunchOptions.h"

namespace kestrow {

class ClientApp {
  public:
    explicit ClientApp(const LaunchOptions& options) : options_(options) {}
    // Runs until the window closes; returns the process's exit code.
    int Run();

  private:
    LaunchOptions options_;
};

}  // namespace kestrow
