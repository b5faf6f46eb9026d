/*
 * Answers the program's message boxes on a console. ShowMessage first ends any progress bar line,
 * then prints the text with an error or warning prefix, and then picks the answer. A plain OK
 * notice returns at once. Otherwise --yes takes the agreeing button, and a run without a terminal
 * takes the choice that does nothing. A terminal run prompts through Ask until it gets a
 * recognised letter, an empty line or the end of input.
 */
#include "cli/console_ui.h"

#include <unistd.h>

#include <cctype>

#include "cli/console_progress.h"

namespace {

// Only errors and warnings get a prefix; every other icon prints the text alone.
const char* PrefixOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Error:
      return "error: ";
    case MsgIcon::Warning:
      return "warning: ";
    default:
      return "";
  }
}

// The button that agrees: OK for OK and OK/Cancel boxes, Yes for both Yes/No kinds.
MsgAnswer Affirmative(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
      return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
      break;
  }
  return MsgAnswer::Yes;
}

// What a box answers when nobody can: OK for a notice, otherwise the choice that does
// nothing.
MsgAnswer Safe(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok:
      return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
    case MsgButtons::YesNoCancel:
      return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
      break;
  }
  return MsgAnswer::No;
}

}  // namespace

ConsoleUi::ConsoleUi(bool assume_yes, FILE* input, FILE* output, bool interactive)
    : assume_yes_(assume_yes), input_(input), output_(output), interactive_(interactive) {}

// Interactive only when both stdin (0) and stderr (2) are terminals, since the prompt goes to
// stderr and the answer comes from stdin.
ConsoleUi ConsoleUi::ForTerminal(bool assume_yes) {
  return ConsoleUi(assume_yes, stdin, stderr, isatty(0) != 0 && isatty(2) != 0);
}

MsgAnswer ConsoleUi::ShowMessage(const std::string&, const std::string& text, MsgIcon icon,
                                 MsgButtons buttons) {
  // Without this the message would be written onto the end of a bar that is drawn in place on the
  // same line.
  BreakProgressLine(output_);
  std::fprintf(output_, "%s%s\n", PrefixOf(icon), text.c_str());
  if (buttons == MsgButtons::Ok) {
    std::fflush(output_);
    return MsgAnswer::Ok;
  }
  if (assume_yes_) {
    std::fprintf(output_, "(answered yes: --yes)\n");
    std::fflush(output_);
    return Affirmative(buttons);
  }
  if (!interactive_) {
    std::fprintf(output_, "(not confirmed: no terminal to ask, and no --yes)\n");
    std::fflush(output_);
    return Safe(buttons);
  }
  return Ask(buttons);
}

MsgAnswer ConsoleUi::Ask(MsgButtons buttons) {
  const bool ok_cancel = buttons == MsgButtons::OkCancel;
  const bool with_cancel = buttons == MsgButtons::YesNoCancel;
  for (;;) {
    std::fprintf(output_, "%s ",
                 ok_cancel     ? "[o]k / [C]ancel?"
                 : with_cancel ? "[y]es / [n]o / [C]ancel?"
                               : "[y]es / [N]o?");
    std::fflush(output_);
    char line[64];
    // End of input or a read error gives the safe answer, so the loop cannot spin on a closed
    // stdin.
    if (std::fgets(line, sizeof line, input_) == nullptr) return Safe(buttons);
    // Only the first character decides, in any case: 'Yes' answers Yes, 'x' repeats the prompt,
    // and an empty line gives the safe answer.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    if (c == '\n' || c == '\0') return Safe(buttons);
    if (ok_cancel) {
      if (c == 'o') return MsgAnswer::Ok;
      if (c == 'c') return MsgAnswer::Cancel;
    } else {
      if (c == 'y') return MsgAnswer::Yes;
      if (c == 'n') return MsgAnswer::No;
      // Cancel counts only when the box has a Cancel button; a 'c' typed to a Yes/No box asks
      // again.
      if (c == 'c' && with_cancel) return MsgAnswer::Cancel;
    }
  }
}
