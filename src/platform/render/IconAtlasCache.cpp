/*
 * Chooses between the stored atlas and a fresh bake. The wanted layout is made first, as it serves
 * both to check the file's names and as the canvas for the bake.
 */
#include "platform/render/IconAtlasCache.h"

#include "platform/engine/Logger.h"

namespace kestrow {

IconAtlasCache::Result IconAtlasCache::Obtain(const std::filesystem::path& file,
                                              const std::vector<IconModel>& models, int cell,
                                              const Bake& bake, Logger& log) {
    const uint64_t hash = IconModel::Hash(models, cell);
    std::vector<std::string> names;
    names.reserve(models.size());
    for (const IconModel& model : models)
        names.push_back(model.name);
    IconAtlas atlas = IconAtlas::Layout(names, cell, hash);
    std::optional<IconAtlas> stored = IconAtlas::Load(file);
    if (stored && stored->hash() == hash && stored->cell() == cell &&
        stored->names() == atlas.names())
        return {std::move(stored), false};
    if (!bake || !bake(atlas)) {
        log.Warning("item icons could not be drawn; slots show placeholders");
        return {};
    }
    // The result of saving is not needed: if it fails, the drawn icons are still returned and the
    // next call finds no matching file.
    atlas.Save(file, log);
    log.Info("drew " + std::to_string(atlas.names().size()) + " icons into " + file.string());
    return {std::move(atlas), true};
}

}  // namespace kestrow
