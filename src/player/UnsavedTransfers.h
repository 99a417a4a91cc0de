#pragma once
// Which chests and furnaces each player moved items to or from since they were last saved
// together, per world. A player's items and a chest's are two halves of one move: saved
// apart, a crash between the two writes leaves the item in both places or in neither. So
// the logout save writes the leaving player with every container linked to it, and every
// other player linked to those, in one transaction; a periodic save, which writes the
// whole world in one transaction, forgets every link.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kestrow {

class World;

class UnsavedTransfers {
  public:
    enum class Kind : char { Storage = 's', Furnace = 'f' };
    struct Linked {
        std::vector<std::string> players;  // the one asked about first
        std::vector<std::string> storages;
        std::vector<std::string> furnaces;
    };

    static UnsavedTransfers& Of(World& world);

    // The player moved items between its inventory and the container of that name.
    void Note(const std::string& player, Kind kind, const std::string& container);
    // Everything linked to the player, directly or through other links.
    Linked LinkedTo(const std::string& player) const;
    // The links of a group that was saved together.
    void Forget(const Linked& saved);
    void Clear();
    bool empty() const { return players_.empty(); }

  private:
    using Container = std::pair<Kind, std::string>;
    std::map<std::string, std::set<Container>> players_;
    std::map<Container, std::set<std::string>> containers_;
};

}  // namespace kestrow
