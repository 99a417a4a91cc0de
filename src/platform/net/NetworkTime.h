#pragma once
// A client's view of the server's clock: each pong gives one round-trip time
// and one offset between the two clocks (the server's reading plus half the
// round trip, minus our own clock); both are smoothed over the last few pings
// so one slow packet does not make timed actions jump.
//
// NetworkTime::Now(world) is what game code compares stored end times with:
// the world's own clock on a server or host, the estimate on a client.
namespace kestrow {

class World;

class NetworkTime {
  public:
    // Pings averaged over (an exponential moving average of this window).
    static constexpr int kWindow = 10;

    static double Now(World& world);

    void Reset();
    void OnPong(double clientSendTime, double serverTime, double now);
    // The server's clock at our local time `now`.
    double ServerTime(double now) const { return now + offset_; }
    double rtt() const { return rtt_; }
    bool synced() const { return samples_ > 0; }

  private:
    double offset_ = 0;
    double rtt_ = 0;
    int samples_ = 0;
};

}  // namespace kestrow
