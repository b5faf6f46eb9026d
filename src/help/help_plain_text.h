// The plain-text form of help pages, for a terminal: what `ps-t58a-cli help` prints.
//
// Headings are underlined ("=" for the page's title, "-" for sections), paragraphs are
// wrapped, list items keep their bullets or numbers with the text indented under them, table
// rows show their cells separated by " | ", preformatted text is indented and kept as it is.
// Blocks are separated by a blank line, except for the items of one list and the rows of one
// table.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "help/help_page.h"

// The blocks as text with lines of at most `width` characters (counted in characters, not
// bytes), except for preformatted lines and words longer than the width. Every line ends with
// "\n".
std::string HelpPlainText(std::span<const HelpBlock> blocks, size_t width);

// The text wrapped into lines of at most `width` characters: the first line starts with
// `first_prefix`, the others with `next_prefix`; "\n" in the text starts a new line.
std::string WrapHelpText(const std::string& text, size_t width, const std::string& first_prefix,
                         const std::string& next_prefix);
