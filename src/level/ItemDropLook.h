#pragma once
// Makes a pick-up look like the item it holds: the sibling ItemModel shows the
// model of the item's kind (its modelPrefab, else its name, matched to the
// nearest model), or the small bundle for a kind without one. For the generic
// pick-up that any dropped item becomes; a pick-up made for one kind (a log)
// names its model in its template and needs none of this.
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

namespace kestrow {

class ItemDrop;
class ItemModel;

class ItemDropLook : public Component {
  public:
    ItemDrop* drop = nullptr;
    ItemModel* model = nullptr;

    // The model name for the kind with this hash; the fallback for none.
    static std::string ModelFor(int32_t itemHash);
    // Models built as a hand holds them (handle down), laid down on the ground.
    static bool HeldUpright(const std::string& modelName);
    static constexpr float kLyingClearance = 0.03f;

  protected:
    // One comparison a frame while the content stays the same kind.
    void Update() override;

  private:
    int32_t shownHash_ = 0;
    bool shown_ = false;
};

}  // namespace kestrow
