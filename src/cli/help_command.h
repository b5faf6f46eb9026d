// ps-t58a-cli help [NAME]: the program's help pages as text, for a terminal. The same pages
// and topics as the desktop program's help window and item pop-up (app/help_desk.h).
#pragma once

#include "cli/cli_commands.h"
#include "cli/cli_options.h"

// Prints the contents (no operand) or the page, topic or cell label's topic the operand
// names to context.out, and returns 0. When the help file is missing (1) or has no page for
// the name (2) the message goes through the run's user-interface service and that result is
// returned. Needs the run's services (context.services); reads the help overlay of
// context.data_dir.
int RunHelpCommand(const CliOptions& options, const CliContext& context);
