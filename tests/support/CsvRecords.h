#pragma once

#include <string>
#include <vector>

// A table as the program writes it (one record per line, no quoted fields), split into its
// fields, and a field read back as a number.
using CsvRecords = std::vector<std::vector<std::string>>;

CsvRecords splitRecords(const std::string& text, char separator);
// Raises std::invalid_argument for a field that is not wholly a number.
double numberField(const std::string& field);
