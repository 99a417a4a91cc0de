#pragma once
// Base of every shipped definition (items, recipes). Definitions are loaded once from
// their JSON files, then shared read-only for the rest of the run.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kestrow {

class ScriptableObjectNonAlloc {
  public:
    virtual ~ScriptableObjectNonAlloc() = 0;

    // Filled from the asset name on the first call to name(); mutable because that first
    // call happens on a definition that is otherwise read-only.
    mutable std::string cachedName;

    // cachedName, or the asset name when cachedName is blank (read once, then cached).
    const std::string& name() const;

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
