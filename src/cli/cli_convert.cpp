/*
 * Carries a clone file over to another model type: the file is loaded into the workspace's
 * document, ConvertToModelType rewrites it in place through the controller and fills a report, the
 * report's three lists are printed, and the document is then saved under the second operand. Each
 * failure maps to one exit status and stops the command before anything is saved.
 */
#include "cli/cli_convert.h"

#include <string>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/model_conversion.h"
#include "app/workspace.h"
#include "cli/message_subject.h"

int RunConvertCommand(const CliOptions& options, MainController& controller, Workspace& workspace,
                      CliContext& context) {
  const std::string& in = options.args[0];
  const std::string& out = options.args[1];
  // The model type comes from an option, not an operand, so the parser lets the command through
  // without it and its absence is caught here.
  if (!options.model) {
    std::fprintf(context.err,
                 "ps-t58a-cli: 'convert' needs the model type to convert to: --model N\n");
    return kExitUsage;
  }
  {
    MessageSubject subject(*context.messages, in);
    if (workspace.document().LoadDocument(in) != DocumentResult::kDone) return kExitNoInput;
  }
  ConversionReport report;
  switch (ConvertToModelType(workspace, controller, *options.model, &report)) {
    case ConversionResult::kDone:
      break;
    case ConversionResult::kSameType:
      std::fprintf(context.err,
                   "ps-t58a-cli: %s is of model type %d already: there is nothing to convert\n",
                   in.c_str(), *options.model);
      return kExitUsage;
    case ConversionResult::kNoSuchType:
      return kExitUsage;
    case ConversionResult::kCancelled:
      return kExitCancelled;
  }
  for (const std::string& line : report.carried)
    std::fprintf(context.out, "carried: %s\n", line.c_str());
  for (const std::string& line : report.changed)
    std::fprintf(context.out, "changed: %s\n", line.c_str());
  for (const std::string& line : report.left_out)
    std::fprintf(context.out, "left out: %s\n", line.c_str());
  // From here on, messages raised by the save name OUT.
  MessageSubject subject(*context.messages, out);
  if (workspace.document().SaveDocument(out).result != DocumentResult::kDone)
    return kExitCantCreate;
  std::fprintf(context.out, "%zu carried, %zu changed to fit, %zu left out; saved as %s\n",
               report.carried.size(), report.changed.size(), report.left_out.size(), out.c_str());
  return 0;
}
