// The print command of ps-t58a-cli: the sheets of a clone file as a PDF file, paginated as
// the desktop program prints them.
#pragma once

#include "cli/cli_commands.h"
#include "cli/cli_options.h"

class MainController;
class ProgramSettings;
class Workspace;

// Opens the file (its clone-file code when it does not open), checks the sheet name against
// the tree of the file's model type (kExitUsage and the names when it has no such sheet),
// and writes the sheet, or every sheet of the tree, into the PDF file of --pdf through
// context.open_pdf, at the print font size of --font-size, else of the settings. Prints "<pages>
// pages written to <file>" and returns 0; kExitCantCreate when the PDF cannot be written (the file
// is then left as it was), kExitUnavailable when the tool has no PDF writer.
int RunPrintCommand(const CliOptions& options, const ProgramSettings& settings,
                    MainController& controller, Workspace& workspace, CliContext& context);
