// The value commands of ps-t58a-cli: any one value of a clone file read or set by its address
// (exchange/cell_address.h), and a fleet of clone files made from one template.
#pragma once

#include "cli/cli_commands.h"
#include "cli/cli_options.h"

class Workspace;

// get FILE ADDRESS...: prints each addressed value as show prints it, one a line (--json: an
// object of typed address to value). 0; kExitNoInput when FILE does not open; kExitUsage,
// with every bad address and its candidates, when an address names no cell or several.
int RunGetCommand(const CliOptions& options, Workspace& workspace, CliContext& context);

// set IN OUT ADDRESS=VALUE... (and the lines of --values FILE): gives every value to its cell
// as typing does, then checks them all. Any value refused, cut or changed is listed with its
// reason and nothing is saved (kExitDataError); otherwise OUT is written atomically (0, or
// kExitCantCreate). kExitUsage for a bad address or a cell given twice; kExitNoInput when IN
// or the values file cannot be read.
int RunSetCommand(const CliOptions& options, Workspace& workspace, CliContext& context);

// apply TEMPLATE VALUES.csv OUTDIR: one clone file OUTDIR/<file>.icf per line of the CSV
// file, the template with that line's values set (an empty field keeps the template's
// value). Every line is checked first; any problem (a refused value, a bad or repeated file
// name, a file that exists without --force) is listed with its line and column and nothing
// is written (kExitDataError). kExitUsage for a bad address in the heading line; kExitNoInput
// when the template or the CSV file cannot be read; kExitCantCreate when a file cannot be
// written (the files written before it stay, and are named).
int RunApplyCommand(const CliOptions& options, Workspace& workspace, CliContext& context);

// find FILE TEXT: every cell of FILE's sheets that shows TEXT (app/sheet_search.h), one a line:
// its address and its text, separated by a tab. 0, also when nothing is found;
// kExitNoInput when FILE does not open.
int RunFindCommand(const CliOptions& options, Workspace& workspace, CliContext& context);
