#pragma once
// The headless dedicated server: one world without window, GL or audio that
// loads a level and runs its frame loop until SIGINT or SIGTERM (or the
// console's shutdown), then saves everyone and stops.
//
// Services, added by AddServices in this order before the level loads (a
// phase runs its services in the order they were added):
//   BackupKeeper, ServerMetrics (when metrics are served), PhysicsWorld,
//   ParallelReplay, Navigation, NetworkServer, NetworkClient (the manager's,
//   idle here), ServerOperations. No AnimationService: nothing on a server
//   reads an animator's trigger, so triggers are never cleared here.
// Components run in the order they were created: the level's objects in the
// scene file's order (Terrain, Environment, then the NetworkManager object with
// NetworkManagerKestrow, NetworkAuthenticatorKestrow and Database, then the
// furnaces, chests, doors, pick-up spots, wolves, trees and rocks), then the
// structures re-created at start, then what spawns later (players at select,
// drops, den wolves) in spawn order.
//
// One frame (World::Step, paced by FramePacer at frameRate, 60 by default):
//  1. Early update.
//     - BackupKeeper applies a finished copy (log line, counts, last good time).
//     - NetworkServer polls: accepts, reads at most maxMessagesPerUpdate
//       messages per connection and runs each handler at once (LoginMsg joins
//       the handshake's queue, lobby messages answer, Cmd... server commands
//       run; CmdFixedMove only queues the move), reports closes (a player's
//       disconnect waits out its combat logout delay on a timer). Then the
//       bounds on connections that have not logged in close what they must.
//     - ServerOperations runs the console's waiting lines, in the order typed.
//  2. Fixed steps (0.02 s each, as many as fit the frame, at most 16):
//     a. Starts of new components; FixedUpdate in creation order: a replaying
//        player pops its moves, checks the claim (MoveClaimCheck), sets state,
//        height and rotation and hands its move to ParallelReplay; projectiles
//        fly their casts.
//     b. Replay (ParallelReplay::AfterFixedUpdate): the handed-in moves run in
//        shares on the replay workers and this thread, each player's on one
//        thread, the physics world read-only; then, here alone and in hand-in
//        order, each pose goes to Bullet and the step ends (velocity, the
//        rubber-band reset with its RpcForceReset, fall damage).
//     c. Physics (PhysicsWorld::FixedStep): moved colliders synced (a door
//        swung in the last LateUpdate, say), Bullet stepped, rigid bodies
//        written back, trigger enter/stay/exit sent.
//  3. Update in creation order, then timers.
//     - NetworkManagerKestrow answers lobby requests whose writes the database
//       writer has finished; NetworkAuthenticatorKestrow applies last frame's
//       password checks in the order they started (a login is admitted or
//       refused here) and starts at most loginChecksPerFrame new ones on the
//       login workers; Database checks its file and wakes a parked writer for a
//       retry.
//     - Furnaces bake, monsters think (only while observed) and their agents
//       follow paths, every networked object's NetworkProximityGridChecker
//       moves it and its player's connection between grid cells (interest) and
//       once a second rechooses the bounded observers; players' components
//       (hotbar cooldowns, reloading, respawning, interaction) after them.
//     - Timers, earliest first: the vitals' recovery ticks, the periodic save
//       every saveInterval (the world copied here and queued on the writer),
//       login time-outs, delayed disconnects and their logout saves, death,
//       respawn and regrowth delays, delayed destroys, the backup schedule, the
//       console's shutdown notices and kicks.
//  4. LateUpdate: pose components (BodyPose for the hit zones, HingePose for
//     doors, whose colliders follow at the next fixed step), monsters' ragdoll
//     switch. No service runs after it here.
//  5. Network send (NetworkServer): every dirty object's changes at its sync
//     interval, written once and queued for each observer (held back for
//     connections that fall behind); then the flush: each connection's queue
//     in one gathered write, on the send threads in shares with this thread,
//     failures logged after in slot order.
//  6. Render: nothing on a server.
//  7. Deferred destruction: OnDisable and OnDestroy, parents before children;
//     a destroyed networked object leaves its observers, and their destroy
//     messages go out with the next frame's flush.
// After Step the loop records the frame's time (status, ServerMetrics and its
// health probe) and sleeps until the next frame is due.
//
// Threads. The frame thread owns the world; FrameThread stops a checked build
// when another thread creates or destroys objects, moves colliders or runs a
// physics query that writes. Every other thread of the server:
//   - Login workers (NetworkAuthenticatorKestrow, loginWorkers, 2): read copies
//     of a stored password string and a client's hash; return the verdict,
//     which the frame applies. Nothing else.
//   - Database writer (DatabaseWriter, 1): owns the writing SQLite connection;
//     reads the copies handed in (character snapshots, slots, structures, the
//     immutable ItemNames table); writes the file and its own queue, health and
//     outcomes under its lock, and the save counters' atomics; logs. Never the
//     world, the item registry or a definition's cache.
//   - Replay workers (ParallelReplay, the usable cores minus one), only inside
//     step 2b while this thread works its own share: read the physics world
//     (sweeps and rays), the level's colliders and definitions; write only the
//     moving player's own transform and movement state.
//   - Send threads (TcpServerTransport, at most 6), only inside step 5's flush:
//     read the frame's shared buffer; write the sockets and queues of the
//     connections of their share.
//   - Backup worker (BackupKeeper, 1): its own SQLite connections to the file;
//     writes the copy and removes old copies in the backups folder; returns
//     an outcome the frame applies in a later early update.
//   - Metrics HTTP server (civetweb's threads, when metrics are served): read
//     the metric board's atomics, the health probe's last tick and readiness;
//     write nothing the game reads.
//   - Console reader (LineReader, 1, when standard input is a pipe or a
//     foreground terminal): reads standard input; writes only its line queue.
//   Any thread may log (the logger locks its sinks). SIGINT and SIGTERM only
//   set the flag that ends the loop.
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
    // The services of the list above, in its order; a service a test added before
    // Start is kept (with its own settings where it has some).
    void AddServices(World& world, size_t workers);
    bool DatabaseWritable(World& world);
    bool ChooseStore(World& world);
    bool StartOperating(World& world);
    void ApplySettings(NetworkManager& manager);

    LaunchOptions options_;
};

}  // namespace kestrow
