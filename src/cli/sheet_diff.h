// What differs between two clone files in the words of the sheets: every value cell of the
// tree's sheets whose text differs, named by its row and column ("INT 16 Comment: 'DISTRESS'
// -> 'SOS'").
#pragma once

#include <string>
#include <vector>

#include "cli/message_subject.h"

class Workspace;

// Opens `first` and then `second` in the workspace's document as the program opens them
// (messages through `messages`, which names the file each is about), opens each sheet of the tree
// and compares the texts of its value cells. Returns the lines, in tree order; a line "model type:
// ..." first when the files are of different model types, whose sheets are then compared where both
// trees have them with the same layout. Returns false, with the failed file's clone-file code
// in *file_code, when a file does not open. The workspace's document ends up holding
// `second`.
bool DiffSheetCells(Workspace& workspace, SubjectUi& messages, const std::string& first,
                    const std::string& second, std::vector<std::string>* lines, int* file_code);
