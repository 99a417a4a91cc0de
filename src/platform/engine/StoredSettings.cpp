/*
 * Keeps the settings as one JSON object in memory, loaded by the constructor and written out whole
 * after each change. Getters read only that object and return the caller's default when the key is
 * missing or holds another type. Setters change it first and then call Save.
 */
#include "platform/engine/StoredSettings.h"

#include <fstream>
#include <system_error>

#include "platform/engine/Logger.h"

namespace kestrow {

StoredSettings::StoredSettings(std::filesystem::path file, Logger& log)
    : file_(std::move(file)), log_(log) {
    Load();
}

void StoredSettings::Load() {
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) return;
    std::ifstream in(file_);
    auto parsed = nlohmann::json::parse(in, nullptr, false);
    // With exceptions off, a syntax error yields a discarded value. Valid JSON such as a list is
    // refused too, because the key lookups need an object.
    if (!parsed.is_discarded() && parsed.is_object()) {
        values_ = std::move(parsed);
        return;
    }
    auto aside = file_;
    aside += ".damaged";
    std::filesystem::rename(file_, aside, error);
    log_.Warning("stored settings " + file_.string() + " could not be read; moved to " +
                 aside.string());
}

bool StoredSettings::HasKey(const std::string& key) const {
    return values_.contains(key);
}

int StoredSettings::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    // A stored 2.5 gives the default rather than 2, while GetFloat accepts whole numbers as well.
    return it != values_.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

float StoredSettings::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number() ? it->get<float>() : defaultValue;
}

std::string StoredSettings::GetString(const std::string& key,
                                      const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void StoredSettings::SetInt(const std::string& key, int value) {
    values_[key] = value;
    Save();
}

void StoredSettings::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    Save();
}

void StoredSettings::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    Save();
}

void StoredSettings::DeleteKey(const std::string& key) {
    // Deleting an absent key neither writes the file nor raises the revision.
    if (values_.erase(key) > 0) Save();
}

bool StoredSettings::Save() {
    // Counted before writing, since the value in memory has changed even if the write fails.
    ++revision_;
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    auto temporary = file_;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << values_.dump(2) << '\n';
        // Forces buffered text out so that the check below sees a write failure. The block then
        // closes the stream before the rename.
        out.flush();
        if (!out) {
            log_.Error("stored settings could not be written to " + temporary.string());
            return false;
        }
    }
    std::filesystem::rename(temporary, file_, error);
    if (error) {
        log_.Error("stored settings could not be replaced: " + error.message());
        return false;
    }
    return true;
}

}  // namespace kestrow
