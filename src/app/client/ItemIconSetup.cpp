/*
 * Gets the item icon atlas from a cache file or bakes it, uploads it as a texture and hands both
 * to the world's IconSet, which is added when absent.
 */
#include "app/client/ItemIconSetup.h"

#include "platform/engine/World.h"
#include "platform/render/IconAtlasCache.h"
#include "platform/render/IconSet.h"
#include "platform/render/client/IconBaker.h"
#include "platform/render/client/IconTexture.h"
#include "platform/render/client/Window.h"
#include "ui/ItemIcons.h"

namespace kestrow {

bool ItemIconSetup::Prepare(World& world, Window& window) {
    // Baking and uploading need the window's GL context to be current on this thread.
    window.MakeCurrent();
    const std::vector<IconModel> models = ItemIcons::Models();
    const auto file = world.dataFolder() / "cache" / ItemIcons::kCacheFile;
    IconAtlasCache::Result icons = IconAtlasCache::Obtain(
        file, models, ItemIcons::kCell,
        [&](IconAtlas& atlas) { return IconBaker::Bake(models, atlas, world.log()); }, world.log());
    if (!icons.atlas) return false;
    const uint32_t texture = IconTexture::Upload(*icons.atlas);
    IconSet* set = world.service<IconSet>();
    if (!set) set = &world.AddService<IconSet>();
    // The atlas is moved away here, so the upload has to come first.
    set->Set(std::move(*icons.atlas), texture, [texture] { IconTexture::Release(texture); });
    return texture != 0;
}

}  // namespace kestrow
