/*
 * One process-wide SheetSettings, created on first use and shared by every caller.
 */
#include "sheet/column_width_store.h"

SheetSettings& CurrentSheetSettings() {
  static SheetSettings settings;
  return settings;
}
