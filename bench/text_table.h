#pragma once

#include <cstdio>
#include <string>
#include <vector>

// printf into a std::string.
std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Nanoseconds in milliseconds: "0.546 ms".
std::string ms(double ns);

// A plain-text table of four columns: what, median, goal, verdict. Section titles span it.
class TextTable {
public:
    void section(std::string title);
    void row(std::string measure, std::string value, std::string goal = {}, bool checked = false,
             bool pass = false);
    void print(std::FILE* out) const;

private:
    struct Row {
        bool isSection;
        std::string cells[4];
    };
    std::vector<Row> rows_;
};
