/*
 * Turns a child run's standard output into Reports and reads figures back out of them, throwing
 * MissingReport when a name never arrived.
 */
#include "reports.h"

#include <sstream>

MissingReport::MissingReport(const std::string& run, const std::string& name)
    : std::runtime_error(run + " never reported \"" + name + "\"") {}

Reports parseReports(const std::string& output) {
    Reports reported;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        double value = 0;
        // A line is skipped unless its first two words read as a name and a number; repeated names
        // append, so "x 1" then "x 2" give x = {1, 2}.
        if (words >> name >> value)
            reported[name].push_back(value);
    }
    return reported;
}

std::vector<double> reportedValues(const Reports& reports, const std::string& name,
                                   const std::string& run) {
    const auto found = reports.find(name);
    if (found == reports.end() || found->second.empty())
        throw MissingReport(run, name);
    return found->second;
}

double firstReported(const Reports& reports, const std::string& name, const std::string& run) {
    return reportedValues(reports, name, run).front();
}

void mergeReports(Reports& into, const Reports& from) {
    // If the name is missing, into[name] creates an empty list; the new values then follow any
    // already there.
    for (const auto& [name, values] : from)
        into[name].insert(into[name].end(), values.begin(), values.end());
}
