// Filling in the placeholders of the program's texts.
//
// Overlay texts mark where a value goes with "%s" (a text: a file name, a model type, a
// port) or "%d" (a number, written out as the text wants it: "16,144", "3"). The values are
// often the user's own (file names, cell texts, device paths), so they are copied as they are
// and never read as placeholders themselves.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The text with each "%s" replaced by the next of `texts` and each "%d" by the next of
// `numbers`, in the order the placeholders stand in the text; "%%" stands for one "%". A
// placeholder whose list has run out stays as written, values left over are ignored, and a
// "%" before any other character is kept.
std::string FillPlaceholders(std::string_view text, std::initializer_list<std::string_view> texts,
                             std::initializer_list<std::string_view> numbers = {});
