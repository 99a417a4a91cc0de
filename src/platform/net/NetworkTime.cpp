/*
 * Picks the clock game code should read and keeps a client's smoothed estimate of the server's
 * clock, fed by OnPong.
 */
#include "platform/net/NetworkTime.h"

#include "platform/engine/World.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkServer.h"

namespace kestrow {

double NetworkTime::Now(World& world) {
    // The server is asked first, so a host that also runs a client uses the world's own clock.
    if (NetworkServer* server = world.service<NetworkServer>(); server && server->active())
        return world.time();
    if (NetworkClient* client = world.service<NetworkClient>(); client && client->active())
        return client->networkTime();
    return world.time();
}

void NetworkTime::Reset() {
    offset_ = 0;
    rtt_ = 0;
    samples_ = 0;
}

void NetworkTime::OnPong(double clientSendTime, double serverTime, double now) {
    const double rtt = now - clientSendTime;
    if (rtt < 0) return;  // not one of ours
    // Sent at 10.0, answered with 50.0, received at 10.2: the round trip is 0.2 and the offset
    // 50.0 + 0.1 - 10.2 = 39.9.
    const double offset = serverTime + rtt / 2 - now;
    // The first sample is taken whole; averaging it with the initial zeros would pull the estimate
    // far off.
    if (samples_ == 0) {
        rtt_ = rtt;
        offset_ = offset;
    } else {
        // A window of 10 gives 2/11, so each new sample moves the averages by about 18 percent of
        // the difference.
        constexpr double kAlpha = 2.0 / (kWindow + 1);
        rtt_ += kAlpha * (rtt - rtt_);
        offset_ += kAlpha * (offset - offset_);
    }
    ++samples_;
}

}  // namespace kestrow
