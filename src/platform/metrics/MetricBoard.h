#pragma once
// The metrics a process publishes, as prometheus-cpp sees them: a Collectable whose
// families are read from atomic cells at scrape time. Whoever measures (the frame,
// the database writer) holds references to its cells, made once at start, and
// updates them with relaxed atomics; it never takes the board's lock, which only
// guards the list of families between registration and a scrape.
//
// A name registered twice with the same labels returns the same cell, so two parts
// of a server may share a series without knowing of each other.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <prometheus/collectable.h>
#include <prometheus/metric_family.h>

#include "platform/metrics/MetricCounter.h"
#include "platform/metrics/MetricGauge.h"
#include "platform/metrics/MetricHistogram.h"

namespace kestrow {

class MetricBoard : public prometheus::Collectable {
  public:
    using Labels = std::vector<std::pair<std::string, std::string>>;

    MetricCounter& Counter(const std::string& name, const std::string& help, Labels labels = {});
    MetricGauge& Gauge(const std::string& name, const std::string& help, Labels labels = {});
    // `bounds` apply to the first series of the name; later ones share them.
    MetricHistogram& Histogram(const std::string& name, const std::string& help,
                               const std::vector<double>& bounds, Labels labels = {});

    // A histogram kept by somebody else (the database writer's save times); it must
    // outlive every scrape of the board.
    void Attach(const std::string& name, const std::string& help, const MetricHistogram& histogram,
                Labels labels = {});

    std::vector<prometheus::MetricFamily> Collect() const override;
    // The families in Prometheus's text exposition format.
    std::string Text() const;

  private:
    using Cell = std::variant<std::unique_ptr<MetricCounter>, std::unique_ptr<MetricGauge>,
                              std::unique_ptr<MetricHistogram>, const MetricHistogram*>;
    struct Series {
        Labels labels;
        Cell cell;
    };
    struct Family {
        std::string name;
        std::string help;
        prometheus::MetricType type;
        std::vector<Series> series;
    };

    Series& Find(const std::string& name, const std::string& help, prometheus::MetricType type,
                 Labels labels, const std::vector<double>& bounds);
    static prometheus::ClientMetric Sample(const Series& series);
    static void SampleHistogram(const MetricHistogram& h, prometheus::ClientMetric& sample);

    mutable std::mutex mutex_;
    std::deque<Family> families_;
};

}  // namespace kestrow
