#include "screen_delay.h"

#include "statistics.h"

#include <algorithm>

void addScreenDelays(ScreenDelays& into, const std::vector<double>& drawStartsNs, std::size_t first,
                     std::size_t last, const std::vector<Drawing>& drawings, double frameArea) {
    std::size_t seen = 0;
    for (std::size_t pass = first; pass <= last && pass < drawStartsNs.size(); ++pass) {
        const double start = drawStartsNs[pass];
        while (seen < drawings.size() && (drawings[seen].area < frameArea ||
                                          static_cast<double>(drawings[seen].atNs) < start))
            ++seen;
        if (seen == drawings.size()) {
            into.unseen += static_cast<int>(last - pass + 1);
            return;
        }
        const auto onScreen = static_cast<double>(drawings[seen++].atNs);
        into.delaysNs.push_back(onScreen - start);
        if (pass + 1 < drawStartsNs.size()) {
            const double next = drawStartsNs[pass + 1];
            into.periodsNs.push_back(next - start);
            if (onScreen >= next) {
                ++into.late;
                into.latestAfterNextNs = std::max(into.latestAfterNextNs, onScreen - next);
            }
        }
    }
}

DelayFigure delayFigure(const std::string& pace, const ScreenDelays& delays) {
    const auto ms = [](double ns) { return ns / 1e6; };
    return {pace,
            ms(median(delays.periodsNs)),
            ms(median(delays.delaysNs)),
            ms(percentile(delays.delaysNs, 0.95)),
            ms(percentile(delays.delaysNs, 1)),
            static_cast<int>(delays.delaysNs.size()),
            delays.late,
            ms(delays.latestAfterNextNs),
            delays.unseen};
}
