// The one way the program ends on an internal fault.
//
// Faults of the program or of its overlay definitions (an unknown overlay key, an image
// address out of range, a duplicate hash name...) are not user errors: they cannot be cured
// by the user, and going on would work with wrong data.
#pragma once

#include <string>

class UiService;

// Shows the text through the fatal-message service (below), with the error icon and the
// program's file name as caption, then ends the process at once with kFatalExitStatus.
// Nothing is saved and no destructor runs.
[[noreturn]] void FatalError(const std::string& text);

// Where FatalError shows its message: the one process-wide service, since a fatal fault ends
// the whole process whichever document met it. The program's main sets its UI service here
// and sets nullptr (standard error) before destroying it; until then messages go to
// standard error. The caller keeps ownership.
void SetFatalMessageUi(UiService* ui);

// Exit status of a fatal fault: the "internal software error" of sysexits.h, a number that
// no clone file or clone result uses, so that ps-t58a-cli's statuses never mean two things.
inline constexpr int kFatalExitStatus = 70;
