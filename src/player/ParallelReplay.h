#pragma once
// The server's replays of its players' moves, spread over worker threads.
// Every replaying copy hands its step's move in during its FixedUpdate; once
// every component has had its FixedUpdate (before the physics step), the
// moves run on the workers, each player's on one thread, while the physics
// world stays read-only: a replay only sweeps against the level (players do
// not collide with players) and only changes its own object's transform.
// Then, on the main thread and in the order the moves were handed in, each
// player's pose goes to Bullet and the rest of its step (the rubber-band check,
// fall damage) runs, so every run gives the same result, whatever the number
// of threads. With no workers the same happens on the main thread.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/LifeToken.h"
#include "platform/engine/WorldService.h"

namespace kestrow {

class PlayerMovement;
class WorkerPool;

class ParallelReplay : public WorldService {
  public:
    // The core count minus one (the main thread's), none on one core.
    static size_t DefaultWorkers();

    explicit ParallelReplay(size_t workers = DefaultWorkers());
    ~ParallelReplay() override;

    size_t workers() const;
    // A replay of this step, to run after every FixedUpdate.
    void Add(PlayerMovement& movement);
    void AfterFixedUpdate() override;

  private:
    struct Queued {
        PlayerMovement* movement;
        LifeTokenWeak life;
    };
    void RunRange(size_t begin, size_t end);

    std::unique_ptr<WorkerPool> pool_;
    std::vector<Queued> queued_;
};

}  // namespace kestrow
