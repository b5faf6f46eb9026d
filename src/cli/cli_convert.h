// The convert command of ps-t58a-cli: a clone file carried over to another model type.
#pragma once

#include "cli/cli_commands.h"
#include "cli/cli_options.h"

class MainController;
class Workspace;

// convert IN --model N OUT: opens IN, converts it to model type N (app/model_conversion.h),
// prints the report (every value carried, changed to fit or left out) and saves the result
// as OUT. kExitNoInput when IN does not open; kExitUsage without --model or when IN is of
// type N already; kExitCantCreate when OUT cannot be written.
int RunConvertCommand(const CliOptions& options, MainController& controller, Workspace& workspace,
                      CliContext& context);
