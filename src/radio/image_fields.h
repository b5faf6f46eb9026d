// Fields of the image that several parts of the program read or write whole: the clone
// comment, the check value the radio keeps after a run of bytes, and the mirror block.
// Where they lie is in radio/memory_map.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "radio/eeprom_image.h"

// The bytes as text, each byte outside 32-126 read as a blank.
std::string PrintableText(std::span<const uint8_t> bytes);

// PrintableText without its trailing blanks; leading blanks stay, as the user typed them.
std::string CommentText(std::span<const uint8_t> bytes);

// The clone comment of the image (the 16 characters at memory_map::kCloneComment) as a
// clone file carries it: CommentText of its bytes. The image must hold the comment.
std::string ImageCloneComment(const EepromImage& image);

// The check value the radio keeps after a run of bytes: the one's complement of the low
// byte of their sum.
uint8_t CheckValue(std::span<const uint8_t> bytes);

// The check value of the image's bytes first..last (inclusive), which must lie in the image.
uint8_t RunCheckValue(const EepromImage& image, int32_t first, int32_t last);

// Writes the mirror block as the radio expects it: a copy of the version block, the marker
// bit set in its second-last byte and the check value of the bytes before it in its last.
// The image must hold the program's image size.
void WriteMirrorBlock(EepromImage& image);
