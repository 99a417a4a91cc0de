#pragma once
// The icons a client world's widgets draw: an atlas and, once it is on the
// GPU, the texture that holds it (a GL name the widget renderer understands).
// A headless world has none, or an atlas without a texture, and widgets draw
// their placeholders. The texture goes when the world shuts down, while the
// window's context still exists.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/engine/WorldService.h"
#include "platform/render/IconAtlas.h"

namespace kestrow {

class World;

class IconSet : public WorldService {
  public:
    // `release` frees the texture; it runs once, at Shutdown or on the next Set.
    void Set(IconAtlas atlas, uint64_t texture, std::function<void()> release);
    void Shutdown() override;

    const IconAtlas* atlas() const { return atlas_ ? &*atlas_ : nullptr; }
    uint64_t texture() const { return texture_; }
    // The cell of `name` when it can be drawn (an atlas on the GPU holds it).
    std::optional<IconAtlas::Uv> Find(const std::string& name) const;

    static const IconSet* Of(const World& world);

  private:
    std::optional<IconAtlas> atlas_;
    uint64_t texture_ = 0;
    std::function<void()> release_;
};

}  // namespace kestrow
