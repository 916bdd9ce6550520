#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// What one child run reported: its "name value" lines (probes.h), the values of each name in
// the order they came. The names are those of report_names.h.
using Reports = std::map<std::string, std::vector<double>>;

// A figure that a run should have reported and never did: the benchmark stops on it rather
// than put NaN in its table.
class MissingReport : public std::runtime_error {
public:
    MissingReport(const std::string& run, const std::string& name);
};

// The "name value" lines of a child's output; other lines are passed over.
Reports parseReports(const std::string& output);

// Every value reported under `name`; throws MissingReport, naming `run`, when there is none.
// A copy, so that it outlives the report names callers often build on the spot.
std::vector<double> reportedValues(const Reports& reports, const std::string& name,
                                   const std::string& run);

// The first value reported under `name`; throws MissingReport like reportedValues.
double firstReported(const Reports& reports, const std::string& name, const std::string& run);

// Throws MissingReport for the first of `names` that `run` did not report.
template <typename Names>
void requireReports(const Reports& reports, const Names& names, const std::string& run) {
    for (const auto& name : names)
        reportedValues(reports, name, run);
}

// Appends every value of `from` to `into`.
void mergeReports(Reports& into, const Reports& from);
