/*
 * Collects the benchmark's table as rows of four cells, where a section row uses only its first
 * cell. It prints the table with every column as wide as its widest cell or heading. text()
 * formats like printf into a string by measuring the length first and writing second, and ms()
 * builds on it.
 */
#include "text_table.h"

#include <algorithm>
#include <array>
#include <cstdarg>

std::string text(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    // The measuring call uses up a va_list, so the writing call needs its own copy.
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    // The extra byte holds the terminating NUL that vsnprintf writes; pop_back removes it again.
    std::string result(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(result.data(), result.size(), format, again);
    va_end(again);
    result.pop_back();
    return result;
}

std::string ms(double ns) {
    return text("%.3f ms", ns / 1e6);
}

void TextTable::section(std::string title) {
    rows_.push_back({true, {std::move(title), {}, {}, {}}});
}

void TextTable::row(std::string measure, std::string value, std::string goal, bool checked,
                    bool pass) {
    rows_.push_back({false,
                     {std::move(measure), std::move(value), std::move(goal),
                      checked ? (pass ? "PASS" : "MISS") : ""}});
}

namespace {
// Characters on the screen, not bytes: "µ", "±", "≤" and the like are several bytes each.
std::size_t width(const std::string& cell) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "±" is two
    // bytes but width 1.
    return static_cast<std::size_t>(
        std::count_if(cell.begin(), cell.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string padded(const std::string& cell, std::size_t to) {
    // The min keeps the subtraction from wrapping around when the cell is already wider than the
    // column; such a cell is printed whole.
    return cell + std::string(to - std::min(to, width(cell)), ' ');
}
} // namespace

void TextTable::print(std::FILE* out) const {
    const Row heading{false, {"Measure", "Median [samples]", "Goal", "Verdict"}};
    std::array<std::size_t, 4> widths{};
    // Section titles are left out here, so a long title widens no column.
    for (const Row& row : rows_)
        for (std::size_t column = 0; column < 4 && !row.isSection; ++column)
            widths[column] = std::max(widths[column], width(row.cells[column]));
    for (std::size_t column = 0; column < 4; ++column)
        widths[column] = std::max(widths[column], width(heading.cells[column]));

    const auto line = [&](const Row& row) {
        std::string printed = "|";
        for (std::size_t column = 0; column < 4; ++column)
            printed.append(" ").append(padded(row.cells[column], widths[column])).append(" |");
        std::fprintf(out, "%s\n", printed.c_str());
    };
    std::string rule = "|";
    for (const std::size_t columnWidth : widths)
        rule += std::string(columnWidth + 2, '-') + "|";

    // A section spans all four columns and the three " | " joints between them. With widths 7, 5,
    // 4 and 6 this is 22 + 9 = 31 characters, which makes a section line exactly as long as a row
    // line. A longer title stretches its own line.
    std::size_t spanned = 3 * (widths.size() - 1);
    for (const std::size_t columnWidth : widths)
        spanned += columnWidth;

    line(heading);
    std::fprintf(out, "%s\n", rule.c_str());
    for (const Row& row : rows_) {
        if (row.isSection)
            std::fprintf(out, "| %s |\n", padded(row.cells[0], spanned).c_str());
        else
            line(row);
    }
}
