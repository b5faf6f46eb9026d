// The simulated radio's command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/sim_radio.h"

struct SimOptions {
  SimRadioConfig radio;
  bool model_given = false;    // --model was given (else the image's model byte decides)
  std::string image_path;      // an ICF file; empty: the model type's initial clone file
  uint32_t baud = 9600;        // pace of the output at normal speed; 0: no pacing
  uint32_t high_baud = 38400;  // after the speed switch; 0: no pacing
  std::string link_path;       // a symbolic link to the pseudo-terminal
  std::string save_written;    // an ICF file that receives what a write delivered
  uint64_t hang_up_after = 0;  // the line hangs up after this many bytes, then comes back
  bool help = false;
};

// Parses the arguments after the program name ("--name value", "--name=value" and flags).
// False with a message in *error for an unknown option, a missing value or a value out of
// range.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions* options, std::string* error);

// The text --help prints.
std::string SimUsage();
