/*
 * ParsePrometheusText walks the text line by line: HELP and TYPE lines create families, and each
 * sample line is split by ParseLabels and ParseValue, then assigned to a family by FamilyOf. Order
 * and repeats are checked as samples arrive, while CheckHistogram runs after the last line because
 * it needs a family's whole set. Reading stops at the first problem, which goes into the error
 * together with its line number. Families read before that stay in the result, so callers should
 * look at the error before they trust a value.
 */
#pragma once
// A strict reader of Prometheus's text exposition format (version 0.0.4), for tests
// that scrape /metrics: every line must be a HELP, a TYPE or a sample of a family
// typed before it; names and labels must be well formed; a family's samples must be
// together; a series may appear once; counters are not negative; a histogram's
// buckets rise with their bounds, end with +Inf, and +Inf equals its _count.
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kestrow::testing {

struct PromSample {
    std::string name;  // with its suffix (_bucket, _sum, _count)
    std::map<std::string, std::string> labels;
    double value = 0;
};

struct PromFamily {
    // Empty until a TYPE line is read. A HELP line alone creates the family, but its samples are
    // still refused.
    std::string type;
    std::string help;
    // Kept in the order of the text, which CheckHistogram relies on to compare neighbouring
    // buckets.
    std::vector<PromSample> samples;
};

struct PromText {
    std::map<std::string, PromFamily> families;
    std::string error;  // empty when the text is well formed

    // The value of the one sample with that name and those labels, if there is one.
    std::optional<double> Value(const std::string& name,
                                const std::map<std::string, std::string>& labels = {}) const {
        // Searches by sample name, not family key, so job_seconds_bucket is found inside
        // job_seconds. Labels must match completely and as text: le "1" does not match "1.0".
        for (const auto& [family, f] : families)
            for (const PromSample& s : f.samples)
                if (s.name == name && s.labels == labels) return s.value;
        return std::nullopt;
    }
};

namespace prom {

// Leaves out untouched when it returns false.
inline bool ParseValue(const std::string& text, double& out) {
    if (text == "+Inf" || text == "Inf") return out = INFINITY, true;
    if (text == "-Inf") return out = -INFINITY, true;
    if (text == "NaN") return out = NAN, true;
    // The pattern runs before strtod because strtod alone would also take hex, leading blanks, or
    // a number followed by other text. It accepts forms such as 1., .5 and -2e3.
    static const std::regex number(R"([-+]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][-+]?[0-9]+)?)");
    if (!std::regex_match(text, number)) return false;
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

// Labels between the braces; false on any malformed pair.
inline bool ParseLabels(const std::string& text, std::map<std::string, std::string>& out) {
    size_t i = 0;
    static const std::regex labelName("[a-zA-Z_][a-zA-Z0-9_]*");
    // At the top of each pass i is at the start of a label name. For x="1" the equals sign is at
    // 1, the value starts at 3, the closing quote is at 4 and i ends at 5, the size of the text. A
    // comma after the last pair is accepted, since the loop then simply ends.
    while (i < text.size()) {
        const size_t eq = text.find('=', i);
        if (eq == std::string::npos) return false;
        const std::string name = text.substr(i, eq - i);
        // The pattern needs at least one character, so an empty name fails here too, as does a
        // label given twice.
        if (!std::regex_match(name, labelName) || out.count(name)) return false;
        if (eq + 1 >= text.size() || text[eq + 1] != '"') return false;
        std::string value;
        size_t j = eq + 2;
        for (; j < text.size() && text[j] != '"'; ++j) {
            if (text[j] == '\\') {
                // Steps onto the escaped character, so that an escaped quote is added to the value
                // and does not end it. Only n, a backslash and a quote may follow the backslash.
                if (++j >= text.size()) return false;
                const char c = text[j];
                if (c == 'n')
                    value += '\n';
                else if (c == '\\' || c == '"')
                    value += c;
                else
                    return false;
            } else if (text[j] == '\n') {
                return false;
            } else {
                value += text[j];
            }
        }
        // The loop ran off the end without meeting a closing quote.
        if (j >= text.size()) return false;
        out[name] = value;
        i = j + 1;
        if (i < text.size()) {
            if (text[i] != ',') return false;
            ++i;
        }
    }
    return true;
}

// A family with the sample's exact name wins, so a gauge called x_count belongs to itself.
// Otherwise a suffix is cut off, but only if what remains is a histogram: job_seconds_sum gives
// job_seconds. Returns an empty string if nothing fits.
inline std::string FamilyOf(const std::string& sample, const std::map<std::string, PromFamily>& f) {
    if (f.count(sample)) return sample;
    for (const char* suffix : {"_bucket", "_sum", "_count"}) {
        const std::string s = suffix;
        // The name must be longer than the suffix, so a bare _sum never yields an empty base.
        if (sample.size() > s.size() &&
            sample.compare(sample.size() - s.size(), s.size(), s) == 0) {
            const std::string base = sample.substr(0, sample.size() - s.size());
            if (f.count(base) && f.at(base).type == "histogram") return base;
        }
    }
    return {};
}

inline std::string CheckHistogram(const std::string& name, const PromFamily& family) {
    // Both maps are keyed by the labels without le, because one family can hold several
    // histograms, such as one per result, each with its own buckets and count.
    std::map<std::map<std::string, std::string>, std::vector<std::pair<double, double>>> buckets;
    std::map<std::map<std::string, std::string>, double> counts;
    for (const PromSample& s : family.samples) {
        auto labels = s.labels;
        if (s.name == name + "_bucket") {
            if (!labels.count("le")) return name + ": a bucket without le";
            double bound = 0;
            if (!ParseValue(labels["le"], bound)) return name + ": a bad le";
            // With le left in, each bucket would form a group of its own and could not be matched
            // to the _count sample, which is stored under the plain labels.
            labels.erase("le");
            buckets[labels].push_back({bound, s.value});
        } else if (s.name == name + "_count") {
            counts[labels] = s.value;
        } else if (s.name != name + "_sum") {
            return name + ": a sample " + s.name + " in a histogram";
        }
    }
    for (const auto& [labels, list] : buckets) {
        // Bounds must rise strictly, while counts may stay level: 2, 2, 4 passes and 2, 1 does
        // not. The list is not sorted first, so the order in the text is itself checked.
        for (size_t i = 1; i < list.size(); ++i)
            if (list[i].first <= list[i - 1].first || list[i].second < list[i - 1].second)
                return name + ": buckets out of order or not cumulative";
        if (list.empty() || !std::isinf(list.back().first)) return name + ": no +Inf bucket";
        // The lookup comes before at(), which would throw for a histogram that has no _count.
        if (!counts.count(labels) || counts.at(labels) != list.back().second)
            return name + ": +Inf bucket differs from _count";
    }
    return {};
}

}  // namespace prom

inline PromText ParsePrometheusText(const std::string& text) {
    PromText out;
    auto fail = [&](size_t line, const std::string& why) {
        out.error = "line " + std::to_string(line) + ": " + why;
        return out;
    };
    static const std::regex metricName("[a-zA-Z_:][a-zA-Z0-9_:]*");
    static const std::set<std::string> types = {"counter", "gauge", "histogram", "summary",
                                                "untyped"};
    // For samples a, b, a: the first b puts a into this set, and the second a is then found there
    // and refused.
    std::set<std::string> closed;  // families whose samples have ended
    std::set<std::string> series;
    std::string current;
    std::istringstream in(text);
    std::string line;
    size_t number = 0;
    // Checked before the loop, because getline returns a last line the same way with or without
    // its newline.
    if (!text.empty() && text.back() != '\n') return fail(0, "no newline at the end");
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        if (line.rfind("# ", 0) == 0) {
            std::istringstream words(line.substr(2));
            std::string keyword, name;
            words >> keyword >> name;
            if (keyword != "HELP" && keyword != "TYPE") continue;  // a plain comment
            if (!std::regex_match(name, metricName)) return fail(number, "bad name " + name);
            std::string rest;
            std::getline(words, rest);
            // Reading the words leaves the blank before the rest of the line. One is removed;
            // further blanks stay and make a type unknown.
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            // Creates the family on first mention, so HELP and TYPE may come in either order.
            PromFamily& family = out.families[name];
            if (keyword == "TYPE") {
                if (!family.type.empty()) return fail(number, "a second TYPE for " + name);
                if (!family.samples.empty()) return fail(number, "TYPE after samples of " + name);
                if (!types.count(rest)) return fail(number, "unknown type " + rest);
                family.type = rest;
            } else {
                family.help = rest;
            }
            continue;
        }
        if (line[0] == '#') return fail(number, "a comment without a space");
        const size_t brace = line.find('{');
        const size_t space = line.find(' ');
        if (space == std::string::npos) return fail(number, "a sample without a value");
        PromSample sample;
        size_t valueAt = 0;
        // A brace before the first blank means labels. The first blank cannot be used to find the
        // value then, since a label value may itself contain one.
        if (brace != std::string::npos && brace < space) {
            const size_t close = line.find("} ", brace);
            if (close == std::string::npos) return fail(number, "unclosed labels");
            sample.name = line.substr(0, brace);
            if (!prom::ParseLabels(line.substr(brace + 1, close - brace - 1), sample.labels))
                return fail(number, "bad labels");
            valueAt = close + 2;
        } else {
            sample.name = line.substr(0, space);
            valueAt = space + 1;
        }
        if (!std::regex_match(sample.name, metricName)) return fail(number, "bad name");
        std::string valueText = line.substr(valueAt);
        // A second number after the value is a timestamp; it has to be well formed but is not
        // kept.
        if (const size_t ts = valueText.find(' '); ts != std::string::npos) {
            double ignored = 0;
            if (!prom::ParseValue(valueText.substr(ts + 1), ignored))
                return fail(number, "bad timestamp");
            valueText = valueText.substr(0, ts);
        }
        if (!prom::ParseValue(valueText, sample.value)) return fail(number, "bad value");
        const std::string family = prom::FamilyOf(sample.name, out.families);
        // The empty name is tested first, so the lookup with operator[] runs only for a family
        // that exists.
        if (family.empty() || out.families[family].type.empty())
            return fail(number, "a sample of an untyped family: " + sample.name);
        if (family != current) {
            if (closed.count(family)) return fail(number, "samples of " + family + " apart");
            if (!current.empty()) closed.insert(current);
            current = family;
        }
        // The map keeps labels sorted, so the same labels written in another order give the same
        // key: x="1",y="2" and y="2",x="1" both end as |x=1|y=2.
        std::string key = sample.name;
        for (const auto& [k, v] : sample.labels)
            key += "|" + k + "=" + v;
        if (!series.insert(key).second) return fail(number, "a series twice: " + key);
        if (out.families[family].type == "counter" && sample.value < 0)
            return fail(number, "a negative counter");
        out.families[family].samples.push_back(std::move(sample));
    }
    for (const auto& [name, family] : out.families)
        if (family.type == "histogram")
            if (std::string problem = prom::CheckHistogram(name, family); !problem.empty())
                return fail(0, problem);
    return out;
}

}  // namespace kestrow::testing
