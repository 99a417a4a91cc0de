/*
 * Holds an atlas together with its texture handle and the callback that frees it. Find answers
 * only while both atlas and texture are set, so after Shutdown it returns nothing.
 */
#include "platform/render/IconSet.h"

#include "platform/engine/World.h"

namespace kestrow {

void IconSet::Set(IconAtlas atlas, uint64_t texture, std::function<void()> release) {
    // The old texture must be released before its callback is overwritten.
    Shutdown();
    atlas_ = std::move(atlas);
    texture_ = texture;
    release_ = std::move(release);
}

void IconSet::Shutdown() {
    if (release_) release_();
    release_ = nullptr;
    texture_ = 0;
}

std::optional<IconAtlas::Uv> IconSet::Find(const std::string& name) const {
    if (!atlas_ || !texture_) return std::nullopt;
    const int index = atlas_->IndexOf(name);
    if (index < 0) return std::nullopt;
    return atlas_->CellUv(index);
}

const IconSet* IconSet::Of(const World& world) {
    return world.service<IconSet>();
}

}  // namespace kestrow
