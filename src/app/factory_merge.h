// The factory-value merge: carries the places of an image that the user must not change from
// the model's default image into the image, and normalises text fields and check bytes.
//
// An image that comes from a file or from the radio may carry stale or foreign values in its
// identity blocks, its model-dependent configuration bytes and the hidden mirror of its
// version block. Before such an image is used, saved or written, the controller runs this
// merge with the default image of the current model type as the source. On the default image
// itself (source and target the same image) it changes only what it normalises: the channel
// rows it re-stores, the text fields it brings into the radio's character set, the identity
// blocks' sixth byte, the DSC ID records and the mirror block with its check value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "radio/eeprom_image.h"

enum class MergeMode : int {
  kAfterLoad = 0,   // after a file was opened or the radio read; on the default image
  kBeforeSave = 1,  // before a save and before a clone write: also carries the bytes the
                    // radio needs, such as the priority-channel copy and the first WX channel
};

// Merges the factory values of `source` (the default image of `model_type`) into `target`.
// `target` and `source` may be the same image. Both must hold at least the program's image
// size (kImageSize); a smaller image is a program fault (fatal, nothing changed). The model
// type should be 0-14: any other number belongs to no group, so only the unconditional
// places are carried.
void MergeDefaults(EepromImage& target, const EepromImage& source, MergeMode mode, int model_type);

// Text rule N1 (upper-case text): lower-case letters become upper case, every other byte
// outside 0x20-0x5F becomes a blank.
void ApplyUpperCaseRule(uint8_t* text, size_t length);

// Text rule N2 (name with suffix): N1 on all but the last byte; the last allows only "A", "B"
// and a blank, with "a" and "b" raised to upper case and anything else made a blank. Nothing
// happens to an empty field.
void ApplyNameSuffixRule(uint8_t* text, size_t length);

// The data version of the four ASCII digits d0 d1 d2 d3: d0*1000 + d1*100 + d2*10 + d3, each
// digit being its byte minus "0". With `zero_when_not_digits` the number is 0 when any of
// the bytes is above "9" (the rule for an image or a radio of unknown origin); without it the
// bytes are used as they are (the rule for the program's own default image). Bytes below "0"
// give negative digits in either case, as the radio's rule does.
int VersionNumber(uint8_t d0, uint8_t d1, uint8_t d2, uint8_t d3, bool zero_when_not_digits);

// The data version of an image: the four digits of its version text (memory_map::kDataVersion).
int ImageDataVersion(const EepromImage& image, bool zero_when_not_digits);
