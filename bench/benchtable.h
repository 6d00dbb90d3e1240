#pragma once

// The table every benchmark prints: a figure of ours (median, min–max)
// beside its baseline's median from the same run, their ratio (or
// difference), the target and whether it is met; the same rows as TSV.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct Target {
    // GrowthShown: the difference of the medians, with no bound.
    enum Kind { RatioAtMost, RatioAtLeast, GrowthAtMost, ValueAtMost, GrowthShown, None };
    Kind kind = None;
    double value = 0;
    std::string Text() const
    {
        char text[32];
        switch (kind) {
        case RatioAtMost: std::snprintf(text, sizeof text, "<= %.2f", value); break;
        case RatioAtLeast: std::snprintf(text, sizeof text, ">= %.2f", value); break;
        case GrowthAtMost: std::snprintf(text, sizeof text, "<= +%.0f", value); break;
        case ValueAtMost: std::snprintf(text, sizeof text, "< %.0f", value); break;
        case GrowthShown:
        case None: return "-";
        }
        return text;
    }
};

class BenchTable {
public:
    explicit BenchTable(std::string name) : name_(std::move(name)) {}

    // `ours` and `baseline` are the samples of each; a growth compares the
    // difference of the medians instead of their ratio.
    void Add(const std::string &figure, const std::string &unit, const std::vector<double> &ours,
             const std::vector<double> &baseline, Target target)
    {
        Row row{figure, unit, Median(ours), NAN, NAN, Median(baseline), NAN, target, ours.size()};
        if (!ours.empty()) {
            row.min = *std::min_element(ours.begin(), ours.end());
            row.max = *std::max_element(ours.begin(), ours.end());
        }
        const bool growth = target.kind == Target::GrowthAtMost || target.kind == Target::GrowthShown;
        row.ratio = growth ? row.median - row.baseline : row.median / row.baseline;
        rows_.push_back(row);
    }
    // A figure with an absolute bound and no baseline (a wall time); not met
    // whatever its value when what it timed did not succeed.
    void AddValue(const std::string &figure, const std::string &unit, const std::vector<double> &ours, Target target,
                  bool succeeded = true)
    {
        Add(figure, unit, ours, {}, target);
        rows_.back().ratio = NAN;
        rows_.back().failed = !succeeded;
    }
    // A figure that is itself a ratio (the worst of several).
    void AddRatio(const std::string &figure, double ratio, Target target, size_t runs)
    {
        rows_.push_back({figure, "ratio", NAN, NAN, NAN, NAN, ratio, target, runs});
    }

    bool AllMet() const
    {
        return std::all_of(rows_.begin(), rows_.end(), [](const Row &row) { return Met(row) != "no"; });
    }

    void Print() const
    {
        std::printf("\n%s\n", name_.c_str());
        std::printf("%-46s | %-26s | %-12s | %-7s | %-7s | %s\n", "figure", "ours (median, min-max)", "baseline",
                    "ratio", "target", "met?");
        for (const Row &row : rows_) {
            char ours[64] = "-", base[32] = "-";
            if (!std::isnan(row.median))
                std::snprintf(ours, sizeof ours, "%.1f (%.1f-%.1f) %s", row.median, row.min, row.max, row.unit.c_str());
            if (!std::isnan(row.baseline))
                std::snprintf(base, sizeof base, "%.1f %s", row.baseline, row.unit.c_str());
            char ratio[16] = "-";
            if (!std::isnan(row.ratio))
                std::snprintf(ratio, sizeof ratio, "%.2f", row.ratio);
            std::printf("%-46s | %-26s | %-12s | %-7s | %-7s | %s\n", row.figure.c_str(), ours, base, ratio,
                        row.target.Text().c_str(), Met(row).c_str());
        }
        std::fflush(stdout);
    }

    bool WriteTsv(const std::string &path) const
    {
        FILE *out = std::fopen(path.c_str(), "w");
        if (!out)
            return false;
        std::fprintf(out, "figure\tunit\truns\tours_median\tours_min\tours_max\tbaseline_median\tratio\ttarget\tmet\n");
        for (const Row &row : rows_)
            std::fprintf(out, "%s\t%s\t%zu\t%.2f\t%.2f\t%.2f\t%.2f\t%.3f\t%s\t%s\n", row.figure.c_str(),
                         row.unit.c_str(), row.runs, row.median, row.min, row.max, row.baseline, row.ratio,
                         row.target.Text().c_str(), Met(row).c_str());
        std::fclose(out);
        return true;
    }

private:
    struct Row {
        std::string figure, unit;
        double median, min, max, baseline, ratio;
        Target target;
        size_t runs;
        bool failed = false;
    };

    static std::string Met(const Row &row)
    {
        if (row.failed)
            return "no";
        if (std::isnan(row.ratio) && row.target.kind != Target::ValueAtMost)
            return "no";
        switch (row.target.kind) {
        case Target::RatioAtMost:
        case Target::GrowthAtMost: return row.ratio <= row.target.value ? "yes" : "no";
        case Target::RatioAtLeast: return row.ratio >= row.target.value ? "yes" : "no";
        case Target::ValueAtMost: return row.median < row.target.value ? "yes" : "no";
        case Target::GrowthShown:
        case Target::None: return "-";
        }
        return "-";
    }

    std::string name_;
    std::vector<Row> rows_;
};
