#pragma once
// One setting of the server's configuration file: where it sits ([section] name), what
// it means (the comment a fresh file shows above it), the flag that overrides it, and
// how its TOML value is checked and stored. Setting(...) makes one from a member of
// LaunchOptions or of ServerSettings, so a new setting is one line in ServerConfigKeys.cpp.
#include <concepts>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <toml++/toml.h>

#include "app/LaunchOptions.h"

namespace kestrow {

struct ConfigKey {
    std::string section;
    std::string name;
    std::string help;
    std::string flag;  // the command line flag that overrides it, or empty
    // Stores the value in the options; an error text when it does not fit.
    std::function<std::string(const toml::node&, LaunchOptions&)> read;
    // The value in the options as TOML text, for the commented-out line of a fresh file.
    std::function<std::string(const LaunchOptions&)> show;

    std::string path() const { return section + "." + name; }
};

// The inclusive range a number must lie in.
template <class T>
struct Range {
    T min = std::numeric_limits<T>::lowest();
    T max = std::numeric_limits<T>::max();
};

namespace config_detail {

template <class Owner, class T>
T& Field(LaunchOptions& options, T Owner::*member) {
    if constexpr (std::is_same_v<Owner, LaunchOptions>)
        return options.*member;
    else
        return options.server.*member;
}
template <class Owner, class T>
const T& Field(const LaunchOptions& options, T Owner::*member) {
    return Field(const_cast<LaunchOptions&>(options), member);
}

std::string Quote(const std::string& text);
std::string Number(double value);
std::string RangeText(double min, double max, bool whole);

// A value of T from the node, or an error text.
template <class T>
std::string Read(const toml::node& node, T& out, const Range<T>& range) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!node.is_boolean()) return "expected true or false";
        out = *node.value<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!node.is_string()) return "expected a text in quotes";
        out = *node.value<std::string>();
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        const toml::array* array = node.as_array();
        if (!array) return "expected a list of texts, such as [\"alice\", \"bob\"]";
        std::vector<std::string> texts;
        for (const toml::node& element : *array) {
            if (!element.is_string()) return "expected a list of texts, such as [\"alice\"]";
            texts.push_back(*element.value<std::string>());
        }
        out = std::move(texts);
    } else if constexpr (std::is_integral_v<T>) {
        const auto whole = node.is_integer() ? node.value<int64_t>() : std::nullopt;
        if (!whole || *whole < static_cast<int64_t>(range.min) ||
            *whole > static_cast<int64_t>(range.max))
            return "expected " + RangeText(range.min, range.max, true);
        out = static_cast<T>(*whole);
    } else {
        const auto number = node.is_number() ? node.value<double>() : std::nullopt;
        if (!number || !(*number >= range.min && *number <= range.max))
            return "expected " + RangeText(range.min, range.max, false);
        out = static_cast<T>(*number);
    }
    return {};
}

template <class T>
std::string Show(const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        return value ? "true" : "false";
    else if constexpr (std::is_same_v<T, std::string>)
        return Quote(value);
    else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
        std::string text = "[";
        for (size_t i = 0; i < value.size(); ++i)
            text += (i ? ", " : "") + Quote(value[i]);
        return text + "]";
    } else
        return Number(static_cast<double>(value));
}

}  // namespace config_detail

template <class Owner, class T>
ConfigKey Setting(std::string section, std::string name, T Owner::*member, std::string help,
                  Range<T> range = {}, std::string flag = {}) requires
    std::same_as<Owner, LaunchOptions> || std::same_as<Owner, ServerSettings> {
    ConfigKey key{std::move(section), std::move(name), std::move(help), std::move(flag), {}, {}};
    key.read = [member, range](const toml::node& node, LaunchOptions& options) {
        T value{};
        std::string error = config_detail::Read(node, value, range);
        if (error.empty()) config_detail::Field(options, member) = std::move(value);
        return error;
    };
    key.show = [member](const LaunchOptions& options) {
        return config_detail::Show(config_detail::Field(options, member));
    };
    return key;
}

// A setting without a range (texts, lists, flags) that a command line flag overrides.
template <class Owner, class T>
ConfigKey Setting(std::string section, std::string name, T Owner::*member, std::string help,
                  std::string flag) requires std::same_as<Owner, LaunchOptions> ||
    std::same_as<Owner, ServerSettings> {
    return Setting(std::move(section), std::move(name), member, std::move(help), Range<T>{},
                   std::move(flag));
}

// Every setting of the file, in the order a fresh file lists them.
const std::vector<ConfigKey>& ServerConfigKeys();

}  // namespace kestrow
