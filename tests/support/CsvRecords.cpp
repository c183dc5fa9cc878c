/*
 * Cuts text into lines and lines into fields, and accepts a field as a number only if std::stod
 * consumes it whole.
 */
#include "CsvRecords.h"

#include <sstream>
#include <stdexcept>

CsvRecords splitRecords(const std::string& text, char separator) {
    CsvRecords records;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::string::size_type start = 0;
        for (;;) {
            // On the last field end is npos, and npos - start still covers the rest of the line.
            // With ';' the line "a;;b" gives "a", "" and "b".
            const std::string::size_type end = line.find(separator, start);
            fields.push_back(line.substr(start, end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        records.push_back(std::move(fields));
    }
    return records;
}

double numberField(const std::string& field) {
    std::size_t used = 0;
    const double value = std::stod(field, &used);
    if (used != field.size()) {
        throw std::invalid_argument("not a number: " + field);
    }
    return value;
}
