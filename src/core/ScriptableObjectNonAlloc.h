#pragma once
// Base of every shipped definition (items, recipes). Definitions are loaded once from
// their JSON files and filled completely there (fields, validation, cached values), then
// shared read-only for the rest of the run: the database writer and other workers read
// them while the frame does, so no reader may write into one, not even a cache.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kestrow {

class ScriptableObjectNonAlloc {
  public:
    virtual ~ScriptableObjectNonAlloc() = 0;

    // The name shown and hashed; filled from the asset name at load (CacheName) when the
    // file leaves it blank.
    std::string cachedName;

    // cachedName, or the asset name while cachedName is blank. Only reads.
    const std::string& name() const;
    // Fills cachedName from the asset name when it is blank; the definition loader calls
    // it once every definition of the family is loaded and validated.
    void CacheName();

    // The definition's name as its file gives it: the "name" field, else the file's stem.
    const std::string& assetName() const { return assetName_; }
    void SetAssetName(std::string assetName) { assetName_ = std::move(assetName); }

    // Reads this level's fields; every override calls its base first. Throws on a field of
    // the wrong type; the definition loader catches that at the file boundary.
    virtual void Load(const nlohmann::json& json);

    // Corrects contradictory values after loading; every override calls its base first.
    virtual void OnValidate() {}

  protected:
    ScriptableObjectNonAlloc() = default;
    ScriptableObjectNonAlloc(const ScriptableObjectNonAlloc&) = default;
    ScriptableObjectNonAlloc& operator=(const ScriptableObjectNonAlloc&) = default;

  private:
    std::string assetName_;
};

}  // namespace kestrow
