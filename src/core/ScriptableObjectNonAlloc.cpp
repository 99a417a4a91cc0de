#include "core/ScriptableObjectNonAlloc.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Extensions.h"
#include "core/JsonField.h"

namespace kestrow {

ScriptableObjectNonAlloc::~ScriptableObjectNonAlloc() = default;

const std::string& ScriptableObjectNonAlloc::name() const {
    return Extensions::IsNullOrWhiteSpace(cachedName) ? assetName_ : cachedName;
}

void ScriptableObjectNonAlloc::CacheName() {
    if (Extensions::IsNullOrWhiteSpace(cachedName)) cachedName = assetName_;
}

void ScriptableObjectNonAlloc::Load(const nlohmann::json& json) {
    std::string name = assetName_;
    JsonField::Read(json, "name", name);
    // A blank name would hash like every other blank name and show nothing in panels.
    if (Extensions::IsNullOrWhiteSpace(name))
        throw std::invalid_argument("field \"name\" must not be blank");
    assetName_ = std::move(name);
}

}  // namespace kestrow
