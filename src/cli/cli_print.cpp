/*
 * Runs the print command. It loads the clone file named by the first operand and narrows the sheet
 * list to the one --sheet names, or keeps every sheet of the workspace's tree. It then opens a PDF
 * device through the context's factory and lets a Paginator lay the sheets out at the chosen font
 * size. The sheet check comes before the PDF device is opened, so a bad sheet name returns before
 * any PDF file is opened.
 */
#include "cli/cli_print.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/main_controller.h"
#include "app/program_settings.h"
#include "app/workspace.h"
#include "base/overlays.h"
#include "cli/message_subject.h"
#include "cli/sheet_names.h"
#include "file/icf_file.h"
#include "print/paginator.h"

namespace {

// The resolution the overlay's sheet definitions are written for.
constexpr int32_t kScreenPixelsPerInch = 96;
// Print font sizes in points, as the settings keep them.
constexpr int kSmallestPrintFont = 8;
constexpr int kLargestPrintFont = 12;
constexpr int kDefaultPrintFont = 10;

// Writes each name indented by two blanks on stderr, one a line, after the message about an
// unknown sheet.
void ListSheets(const std::vector<std::string>& names) {
  for (const std::string& name : names) std::fprintf(stderr, "  %s\n", name.c_str());
}

}  // namespace

int RunPrintCommand(const CliOptions& options, const ProgramSettings& settings,
                    MainController& controller, Workspace& workspace, CliContext& context) {
  const std::string& path = options.args[0];
  DocumentFileResult loaded;
  {
    // The subject exists only inside this block, so the path is the subject of the messages raised
    // while loading and of no later ones.
    MessageSubject subject(*context.messages, path);
    loaded = workspace.document().LoadDocument(path);
  }
  // A file error ends the command with the clone-file code carried in loaded.file as the exit
  // status.
  switch (loaded.result) {
    case DocumentResult::kDone:
      break;
    case DocumentResult::kCancelled:
      return kExitCancelled;
    case DocumentResult::kFileError:
      return static_cast<int>(loaded.file);
  }

  // The whole list is kept apart from names, so that the sheets can still be listed after names
  // has been narrowed to one.
  const std::vector<std::string> tree = workspace.SheetNames();
  std::vector<std::string> names = tree;
  if (!options.sheet.empty()) {
    std::optional<SheetName> sheet;
    // With no tree, sheet stays empty and any --sheet value is refused as unknown.
    if (workspace.Tree() != nullptr) sheet = SheetNameLookup(*workspace.Tree()).Find(options.sheet);
    if (!sheet) {
      std::fprintf(stderr,
                   "ps-t58a-cli: the tree of model type %d has no sheet '%s'; its sheets:\n",
                   controller.ModelType(), options.sheet.c_str());
      ListSheets(tree);
      return kExitUsage;
    }
    // The sheet's key is printed, not the text the user typed.
    names = {sheet->key};
  }

  if (!context.open_pdf) {
    std::fprintf(stderr, "ps-t58a-cli: no PDF writer is built into this program\n");
    return kExitUnavailable;
  }
  std::string error;
  std::unique_ptr<PrintDevice> device = context.open_pdf(
      options.pdf, options.letter_paper ? PaperSize::kLetter : PaperSize::kA4, &error);
  if (!device) {
    std::fprintf(stderr, "ps-t58a-cli: %s\n", error.c_str());
    return kExitCantCreate;
  }
  // A size outside 8-12 from either source falls back to 10; a settings value of 20, for example,
  // prints at 10.
  int font_size = options.font_size.value_or(settings.printer_font_size);
  if (font_size < kSmallestPrintFont || font_size > kLargestPrintFont)
    font_size = kDefaultPrintFont;
  Paginator paginator(workspace.Context(), workspace, *device, font_size, kScreenPixelsPerInch);
  // A negative count means the device failed and its error is shown. Zero means no named sheet
  // could be printed.
  const int pages = paginator.PrintDocument(names, AppTitle(*context.texts));
  if (pages < 0) {
    std::fprintf(stderr, "ps-t58a-cli: %s\n", device->Error().c_str());
    return kExitCantCreate;
  }
  if (pages == 0) {
    std::fprintf(stderr, "ps-t58a-cli: nothing to print: no sheet named can be printed\n");
    return kExitUsage;
  }
  // "1 page written to x.pdf", but "3 pages written to x.pdf".
  std::fprintf(context.out, "%d page%s written to %s\n", pages, pages == 1 ? "" : "s",
               options.pdf.c_str());
  return 0;
}
