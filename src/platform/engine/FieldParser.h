/*
 * Converts template JSON by compile-time dispatch: the type of the field picks a specialisation,
 * whose static Parse checks the JSON's kind before it converts. Parse returns true with out
 * filled, or false with the reason in error. Composite types build on simpler ones, so a list
 * calls the parser of its element type and a rotation goes through Vector3.
 */
#pragma once
// Turns a JSON value from an object template into a field's value. Game code
// adds its own value types by specialising FieldParser<T> next to the type.
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/MathUtil.h"

namespace kestrow {

template <class T, class Enable = void>
struct FieldParser;  // no parser for this type: specialise FieldParser<T>

template <class T>
struct FieldParser<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Parse(const nlohmann::json& j, T& out, std::string& error) {
        if (!j.is_number()) return (error = "expected a number", false);
        if constexpr (std::is_integral_v<T>) {
            // nlohmann stores 3.0 as a floating-point value, so it is refused here even though it
            // is whole.
            if (!j.is_number_integer()) return (error = "expected a whole number", false);
            // A value that does not fit would wrap silently; refuse it instead.
            bool fits = j.is_number_unsigned()
                            ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                            : std::in_range<T>(j.get<int64_t>());
            // For a uint8_t field, 300 takes the unsigned branch and fails 300 <= 255, while a
            // parsed -1 is held as signed and is refused by std::in_range.
            if (!fits) return (error = "number out of range", false);
        } else {
            double value = j.get<double>();
            // The test runs on the double, before narrowing: 1e39 for a float field is refused
            // here instead of being converted out of range.
            if (std::abs(value) > static_cast<double>(std::numeric_limits<T>::max()))
                return (error = "number out of range", false);
        }
        out = j.get<T>();
        return true;
    }
};

template <>
struct FieldParser<bool> {
    static bool Parse(const nlohmann::json& j, bool& out, std::string& error) {
        if (!j.is_boolean()) return (error = "expected true or false", false);
        out = j.get<bool>();
        return true;
    }
};

// Enumerations are written as their number in templates.
template <class T>
struct FieldParser<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Parse(const nlohmann::json& j, T& out, std::string& error) {
        // A quoted enumerator name is refused, and so is 2.0.
        if (!j.is_number_integer()) return (error = "expected the enumeration's number", false);
        out = static_cast<T>(j.get<std::underlying_type_t<T>>());
        return true;
    }
};

template <>
struct FieldParser<std::string> {
    static bool Parse(const nlohmann::json& j, std::string& out, std::string& error) {
        if (!j.is_string()) return (error = "expected a text", false);
        out = j.get<std::string>();
        return true;
    }
};

template <glm::length_t N>
struct FieldParser<glm::vec<N, float, glm::defaultp>> {
    static bool Parse(const nlohmann::json& j, glm::vec<N, float, glm::defaultp>& out,
                      std::string& error) {
        if (!j.is_array() || j.size() != N)
            return (error = "expected " + std::to_string(N) + " numbers", false);
        for (glm::length_t i = 0; i < N; ++i) {
            if (!j[i].is_number()) return (error = "expected numbers", false);
            // Components are written as they are read: [1, 2, "x"] has already set the first two
            // when the third is refused, so out is meaningful only after true.
            out[i] = j[i].get<float>();
        }
        return true;
    }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldParser<Quaternion> {
    static bool Parse(const nlohmann::json& j, Quaternion& out, std::string& error) {
        // Parsing into a local leaves out untouched when the three numbers are malformed.
        Vector3 euler;
        if (!FieldParser<Vector3>::Parse(j, euler, error)) return false;
        out = math::Euler(euler);
        return true;
    }
};

template <class T>
struct FieldParser<std::vector<T>> {
    static bool Parse(const nlohmann::json& j, std::vector<T>& out, std::string& error) {
        if (!j.is_array()) return (error = "expected a list", false);
        // The list is built aside and moved into out only once every element has parsed, so a
        // failure keeps the old list. T must be default-constructible. An empty array replaces out
        // with an empty list.
        std::vector<T> values(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!FieldParser<T>::Parse(j[i], values[i], error))
                return (error = "element " + std::to_string(i) + ": " + error, false);
        out = std::move(values);
        return true;
    }
};

}  // namespace kestrow
