#pragma once
// The few values that persist between runs on this machine ("LastServer",
// "LevelComplete"): a small JSON key/value file in the data folder. Every
// change is written at once, atomically (a temporary file renamed over the
// old one), so a crash never leaves a half-written file.
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace kestrow {

class Logger;

class StoredSettings {
  public:
    // Reads `file` if it exists. A damaged file is moved aside (".damaged")
    // with a warning and the settings start empty.
    StoredSettings(std::filesystem::path file, Logger& log);

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    const std::filesystem::path& file() const { return file_; }
    // Grows with every change, so a reader can tell that something changed.
    uint32_t revision() const { return revision_; }

  private:
    void Load();
    bool Save();

    std::filesystem::path file_;
    Logger& log_;
    nlohmann::json values_ = nlohmann::json::object();
    uint32_t revision_ = 0;
};

}  // namespace kestrow
