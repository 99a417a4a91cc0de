#pragma once
// The connections that observe an object: a small set kept sorted by
// connection id in a vector that keeps its capacity, so rebuilding an object's
// observers every second allocates nothing once it has seen its largest crowd.
// insert() lets interest management fill it like a std::set.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace kestrow {

class NetworkConnectionToClient;

class ObserverSet {
  public:
    using Connection = NetworkConnectionToClient;

    bool Contains(const Connection* connection) const;
    // True when it was not there yet.
    bool Add(Connection* connection);
    bool insert(Connection* connection) { return Add(connection); }
    bool Remove(const Connection* connection);
    void Clear() { members_.clear(); }
    size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }
    auto begin() const { return members_.begin(); }
    auto end() const { return members_.end(); }
    void swap(ObserverSet& other) { members_.swap(other.members_); }

  private:
    std::vector<Connection*> members_;
};

}  // namespace kestrow
