/*
 * Ties a game object to the server-side and client-side object lists that replicate it. Calls go
 * through server_ and client_; a null pointer means that side does not hold the object, and the
 * call is then skipped. The networked components are gathered on first use and then served from a
 * cache.
 */
#include "platform/net/NetworkIdentity.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/net/ClientObjects.h"
#include "platform/net/NetworkBehaviour.h"
#include "platform/net/ServerObjects.h"

namespace kestrow {

KESTROW_COMPONENT(NetworkIdentity) {}

namespace {

// The component index travels as one byte.
constexpr size_t kMaxBehaviours = 255;

}  // namespace

const std::string& NetworkIdentity::templateName() const {
    return templateName_.empty() ? gameObject().templateName() : templateName_;
}

const std::vector<NetworkBehaviour*>& NetworkIdentity::behaviours() const {
    if (!collected_) CollectBehaviours();
    return behaviours_;
}

void NetworkIdentity::CollectBehaviours() const {
    // A separate flag is needed because an empty list is a valid result and must not trigger a new
    // search on every call.
    collected_ = true;
    behaviours_ = gameObject().GetComponentsInChildren<NetworkBehaviour>(true);
    if (behaviours_.size() > kMaxBehaviours) {
        world().log().Error(gameObject().name() + " has more than 255 networked components; " +
                            "the rest are not replicated");
        // Keeps indices 0 to 254; the components cut off here get no identity or index from the
        // loop below.
        behaviours_.resize(kMaxBehaviours);
    }
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        behaviours_[i]->identity_ = const_cast<NetworkIdentity*>(this);
        behaviours_[i]->componentIndex_ = static_cast<uint8_t>(i);
    }
}

void NetworkIdentity::RebuildObservers(bool initialize) {
    if (!server_) {
        world().log().Warning("RebuildObservers is server-only: " + gameObject().name() +
                              " is not spawned on a server");
        return;
    }
    server_->RebuildObservers(*this, initialize);
}

void NetworkIdentity::ShowTo(NetworkConnectionToClient& connection) {
    if (server_) server_->ShowTo(*this, connection);
}

void NetworkIdentity::HideFrom(NetworkConnectionToClient& connection) {
    if (server_) server_->HideFrom(*this, connection);
}

void NetworkIdentity::OnBehaviourDirty() {
    if (server_) server_->OnDirty(*this);
}

void NetworkIdentity::ReleaseClientCopy() {
    if (client_) client_->Release(*this);
}

void NetworkIdentity::OnDestroy() {
    if (server_) server_->OnDestroyed(*this);
    // Reads client_ only after the server's call has returned, so a change made to it during that
    // call counts.
    if (client_) client_->OnDestroyed(*this);
}

}  // namespace kestrow
