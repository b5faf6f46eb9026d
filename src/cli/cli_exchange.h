// The export and import commands of ps-t58a-cli: a table sheet of a clone file as CSV, and a
// CSV file read into a sheet and saved as a new clone file (app/sheet_exchange.h); the
// waypoints as GPX and back (app/gpx_waypoints.h).
#pragma once

#include <string>

#include "cli/cli_commands.h"
#include "cli/cli_options.h"

class Workspace;

// The whole of a file a command reads (CSV, GPX, values); false when it is no regular file or
// cannot be read.
bool ReadWholeFile(const std::string& path, std::string* text);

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

// export-gpx FILE OUT.gpx: opens FILE and writes its waypoints in use to OUT.gpx as GPX 1.1.
// 0 when written; kExitNoInput when FILE cannot be opened, kExitUsage when its model type has
// no waypoints, kExitCantCreate when OUT.gpx cannot be written (it is then left as it was).
int RunExportGpxCommand(const CliOptions& options, Workspace& workspace, CliContext& context);

// import-gpx FILE IN.gpx OUT.icf: opens FILE, replaces its waypoints by those of IN.gpx
// through the program's per-cell rules and saves the result as OUT.icf. Prints the cells it
// changed, a warning per name cut to fit, and a note for route and track points left out.
// Every problem of the GPX file goes to stderr with its line and nothing is saved
// (kExitDataError); kExitNoInput when FILE or IN.gpx cannot be read, kExitUsage as for
// export-gpx, kExitCantCreate when OUT.icf cannot be saved.
int RunImportGpxCommand(const CliOptions& options, Workspace& workspace, CliContext& context);
