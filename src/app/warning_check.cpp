#include "app/warning_check.h"

#include <utility>

#include "sheet/cell_parser.h"

WarningCheck::WarningCheck(TextStore& texts, std::function<int(CellRecord& line)> evaluate)
    : texts_(texts), evaluate_(std::move(evaluate)) {}

std::vector<WarningCheck::Finding> WarningCheck::Run() const {
  std::vector<Finding> findings;
  for (int n = 0;; ++n) {
    const std::string line = texts_.GetLine("GI_WarningCheckList", n);
    if (line.starts_with("#")) break;
    CellRecord cell;
    ParseCell(&cell, line, nullptr, nullptr, false, &texts_);
    const int bits = evaluate_ ? evaluate_(cell) : 0;
    findings.push_back({cell.event_text, bits & (kWarning | kError)});
  }
  return findings;
}

WarningCheck::Marks WarningCheck::MarksOf(const std::vector<Finding>& findings) {
  Marks marks;
  // The tree is marked only when the list ends with a line that names a sheet, as the
  // overlay's list does; a list of plain lines checks without marking.
  marks.any = !findings.empty() && findings.back().sheet.has_value();
  if (!marks.any) return marks;
  for (const Finding& finding : findings) {
    if ((finding.bits & kError) != 0) {
      marks.errors.push_back(finding.sheet.value_or(""));
    } else if ((finding.bits & kWarning) != 0) {
      marks.warnings.push_back(finding.sheet.value_or(""));
    }
  }
  return marks;
}
