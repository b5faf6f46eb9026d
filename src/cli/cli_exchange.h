// The export and import commands of ps-t58a-cli: a table sheet of a clone file as CSV, and a
// CSV file read into a sheet and saved as a new clone file (app/sheet_exchange.h).
#pragma once

#include <string>

#include "cli/cli_commands.h"
#include "cli/cli_options.h"

class Workspace;

// The tree sheet a command's sheet operand names (its key, short form or caption, as 'sheets'
// lists them), opened;
// false when the tree of the open file's model type has no such sheet.
bool OpenNamedSheet(Workspace& workspace, const std::string& name);

// export FILE SHEET OUT.csv: opens FILE as the program does and writes the sheet's heading row
// and rows to OUT.csv. 0 when written; kExitNoInput when FILE cannot be opened, kExitUsage for
// a sheet the model type does not have or one that is no table, kExitCantCreate when OUT.csv
// cannot be written (it is then left as it was).
int RunExportCommand(const CliOptions& options, Workspace& workspace, CliContext& context);

// import FILE SHEET IN.csv OUT.icf: opens FILE, reads IN.csv into the sheet through the
// program's per-cell rules and saves the result as OUT.icf. Prints the cells it changed. Every
// problem of the CSV goes to stderr with its line and column and nothing is saved
// (kExitDataError); kExitNoInput when FILE or IN.csv cannot be read, kExitUsage as for export,
// kExitCantCreate when OUT.icf cannot be saved.
int RunImportCommand(const CliOptions& options, Workspace& workspace, CliContext& context);
