/*
 * Registration looks up a family by name and a series by labels under the lock, making what is
 * absent, and hands out a reference to the series' heap cell. A scrape takes the same lock, walks
 * the families and turns each cell into a Prometheus sample, which Text then serializes. Writers
 * keep updating their cells meanwhile, so a scrape is not one instant's snapshot of the whole
 * board.
 */
#include "platform/metrics/MetricBoard.h"

#include <limits>
#include <sstream>

#include <prometheus/text_serializer.h>

namespace kestrow {

namespace {

// Joins several lambdas into one visitor, so that std::visit picks the one matching the cell's
// type; a cell type without a lambda fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

MetricCounter& MetricBoard::Counter(const std::string& name, const std::string& help,
                                    Labels labels) {
    // Name and labels already held by another kind of cell make std::get throw
    // std::bad_variant_access.
    Series& series = Find(name, help, prometheus::MetricType::Counter, std::move(labels), {});
    return *std::get<std::unique_ptr<MetricCounter>>(series.cell);
}

MetricGauge& MetricBoard::Gauge(const std::string& name, const std::string& help, Labels labels) {
    Series& series = Find(name, help, prometheus::MetricType::Gauge, std::move(labels), {});
    return *std::get<std::unique_ptr<MetricGauge>>(series.cell);
}

MetricHistogram& MetricBoard::Histogram(const std::string& name, const std::string& help,
                                        const std::vector<double>& bounds, Labels labels) {
    // An attached series holds a plain pointer, not an owned histogram, so asking for the same
    // name and labels here throws as well.
    Series& series = Find(name, help, prometheus::MetricType::Histogram, std::move(labels), bounds);
    return *std::get<std::unique_ptr<MetricHistogram>>(series.cell);
}

MetricBoard::Series& MetricBoard::Find(const std::string& name, const std::string& help,
                                       prometheus::MetricType type, Labels labels,
                                       const std::vector<double>& bounds) {
    std::lock_guard lock(mutex_);
    Family* family = nullptr;
    for (Family& f : families_)
        if (f.name == name) family = &f;
    // The first registration fixes the family's help and type; a later call's help text is
    // ignored.
    if (!family) family = &families_.emplace_back(Family{name, help, type, {}});
    // Labels compare in order: {a=1, b=2} and {b=2, a=1} are two series, so callers sharing a cell
    // must list them alike.
    for (Series& s : family->series)
        if (s.labels == labels) return s;
    Series series{std::move(labels), {}};
    switch (type) {
        case prometheus::MetricType::Counter:
            series.cell = std::make_unique<MetricCounter>();
            break;
        case prometheus::MetricType::Histogram: {
            // If the name's first series owns a histogram with bounds {1, 5}, a later one asked
            // for with {2} still gets {1, 5}, which keeps the family's buckets comparable.
            const auto* first =
                family->series.empty()
                    ? nullptr
                    : std::get_if<std::unique_ptr<MetricHistogram>>(&family->series[0].cell);
            series.cell = std::make_unique<MetricHistogram>(first ? (*first)->bounds() : bounds);
            break;
        }
        // Find is called with three types, so this case is the gauge.
        default:
            series.cell = std::make_unique<MetricGauge>();
            break;
    }
    family->series.push_back(std::move(series));
    return family->series.back();
}

prometheus::ClientMetric MetricBoard::Sample(const Series& series) {
    prometheus::ClientMetric sample;
    for (const auto& [name, value] : series.labels)
        sample.label.push_back({name, value});
    std::visit(Overloaded{
                   [&](const std::unique_ptr<MetricCounter>& c) {
                       sample.counter.value = static_cast<double>(c->value());
                   },
                   [&](const std::unique_ptr<MetricGauge>& g) { sample.gauge.value = g->value(); },
                   [&](const std::unique_ptr<MetricHistogram>& h) { SampleHistogram(*h, sample); },
                   [&](const MetricHistogram* h) { SampleHistogram(*h, sample); },
               },
               series.cell);
    return sample;
}

// Prometheus expects cumulative buckets, while the histogram counts each alone: with bounds {1, 5}
// and counts 2, 3 and 1 the sample carries 2, 5 and, for infinity, 6.
void MetricBoard::SampleHistogram(const MetricHistogram& h, prometheus::ClientMetric& sample) {
    uint64_t cumulative = 0;
    for (size_t i = 0; i < h.bounds().size(); ++i) {
        cumulative += h.bucket(i);
        sample.histogram.bucket.push_back({cumulative, h.bounds()[i]});
    }
    cumulative += h.bucket(h.bounds().size());
    sample.histogram.bucket.push_back({cumulative, std::numeric_limits<double>::infinity()});
    // Taking the count from the buckets just read keeps it equal to the infinity bucket even while
    // Observe runs; the sum is read separately and may differ by an observation in progress.
    sample.histogram.sample_count = cumulative;
    sample.histogram.sample_sum = h.sum();
}

void MetricBoard::Attach(const std::string& name, const std::string& help,
                         const MetricHistogram& histogram, Labels labels) {
    std::lock_guard lock(mutex_);
    Family* family = nullptr;
    for (Family& f : families_)
        if (f.name == name) family = &f;
    if (!family)
        family = &families_.emplace_back(Family{name, help, prometheus::MetricType::Histogram, {}});
    for (Series& s : family->series)
        if (s.labels == labels) {
            // Attaching again under the same name and labels points the series at the new
            // histogram instead of adding a duplicate.
            s.cell = &histogram;
            return;
        }
    family->series.push_back(Series{std::move(labels), &histogram});
}

std::vector<prometheus::MetricFamily> MetricBoard::Collect() const {
    std::lock_guard lock(mutex_);
    std::vector<prometheus::MetricFamily> out;
    out.reserve(families_.size());
    for (const Family& family : families_) {
        prometheus::MetricFamily& f = out.emplace_back();
        f.name = family.name;
        f.help = family.help;
        f.type = family.type;
        for (const Series& series : family.series)
            f.metric.push_back(Sample(series));
    }
    return out;
}

// Collect returns copies and has released the lock by the time they are formatted, so slow
// serialization does not hold up a registration.
std::string MetricBoard::Text() const {
    std::ostringstream out;
    prometheus::TextSerializer().Serialize(out, Collect());
    return out.str();
}

}  // namespace kestrow
