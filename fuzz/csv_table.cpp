// Feeds arbitrary bytes to the CSV reader, and writes what it read back out (with commas) and
// reads that again: a file the reader takes must come back field for field through the writer.
#include "exchange/csv_table.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CsvTable table;
  std::string error;
  if (!table.Parse(bytes, &error)) return 0;
  std::vector<std::vector<std::string>> rows;
  for (const CsvRecord& record : table.records()) rows.push_back(record.fields);
  const std::string written = CsvTable::Write(rows, ',', true);
  CsvTable again;
  if (!again.Parse(written, &error)) std::abort();
  if (again.records().size() != rows.size()) std::abort();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (again.records()[i].fields != rows[i]) std::abort();
  }
  return 0;
}
