/*
 * Turns the command line into SimOptions through two tables of closures: valued options, whose
 * setters check their text (a range-checked number or a non-empty or fixed-form string) before
 * storing it, and flags, which take no value. The loop splits "--name=value", tries the flags
 * first and then the valued options, and takes the next argument as the value when no '=' was
 * given. The first bad argument stops parsing with a message in *error. Once all arguments are in,
 * the high-speed pace is cleared when normal speed is unpaced and no high pace was given. SimUsage
 * holds the help text.
 */
#include "sim/sim_options.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// A whole decimal number, or a hexadecimal one after "0x", within [min, max].
bool ParseNumber(const std::string& text, int64_t min, int64_t max, int64_t* value) {
  // strtoll would also reject this, but returning here keeps the hexadecimal test below from
  // reading past an empty string.
  if (text.empty()) return false;
  // "0x" alone (size 2) is not taken as hexadecimal; it is parsed as decimal and fails at the 'x'.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.c_str() + (hex ? 2 : 0);
  char* end = nullptr;
  // strtoll sets errno only on overflow and never clears it, so a stale value would make a good
  // number fail.
  errno = 0;
  const long long parsed = std::strtoll(begin, &end, hex ? 16 : 10);
  // end == begin means no digits at all, and *end != '\0' rejects trailing text such as "12k".
  // strtoll accepts a leading sign, so "-1" reaches the range test, where a minimum of 0 refuses
  // it.
  if (errno != 0 || end == begin || *end != '\0' || parsed < min || parsed > max) return false;
  *value = parsed;
  return true;
}

}  // namespace

// Options not given keep whatever *options already holds, which is the SimOptions defaults when
// main passes a fresh one.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions* options,
                     std::string* error) {
  // Most setters write into the radio's config, so this reference keeps the table entries short.
  SimRadioConfig& radio = options->radio;
  // Lets the rule after the loop tell a default high pace from one the user chose.
  bool high_baud_given = false;

  // Options that take a value, and what they do with it; false for a bad value.
  using Setter = std::function<bool(const std::string&)>;
  // Builds a setter that parses the text within [min, max] and only then hands the value to
  // assign. For example, "--model 15" fails the 0-14 range, so the setter returns false and the
  // loop reports a bad value.
  auto number = [](int64_t min, int64_t max, auto assign) -> Setter {
    return [=](const std::string& text) {
      int64_t value = 0;
      if (!ParseNumber(text, min, max, &value)) return false;
      assign(value);
      return true;
    };
  };
  // Every closure captures options and radio by reference; the table is used only inside this
  // call, so they never outlive either.
  const std::map<std::string, Setter> valued = {
      {"--image",
       [&](const std::string& v) {
         // The path is stored even when it is empty, but the false return ends parsing with an
         // error.
         options->image_path = v;
         return !v.empty();
       }},
      {"--model", number(0, 14,
                         [&](int64_t v) {
                           // Recording that --model was given stops main from replacing the model
                           // type with the image's model byte.
                           radio.model_type = static_cast<int>(v);
                           options->model_given = true;
                         })},
      {"--byte23", number(0, 255, [&](int64_t v) { radio.byte23 = static_cast<int>(v); })},
      {"--version",
       [&](const std::string& v) {
         // The value must be exactly four printable ASCII characters, for example "1300"; the
         // radio places them one by one into its identification block.
         if (v.size() != 4) return false;
         for (char c : v) {
           if (c < 0x20 || c > 0x7E) return false;
         }
         radio.version = v;
         return true;
       }},
      {"--baud", number(0, 4000000, [&](int64_t v) { options->baud = static_cast<uint32_t>(v); })},
      {"--high-baud", number(0, 4000000,
                             [&](int64_t v) {
                               options->high_baud = static_cast<uint32_t>(v);
                               // Without this, --baud 0 would also clear a high pace that was
                               // given explicitly.
                               high_baud_given = true;
                             })},
      {"--frame-bytes",
       number(1, 254, [&](int64_t v) { radio.frame_bytes = static_cast<int>(v); })},
      {"--link",
       [&](const std::string& v) {
         options->link_path = v;
         return !v.empty();
       }},
      {"--save-written",
       [&](const std::string& v) {
         options->save_written = v;
         return !v.empty();
       }},
      {"--hang-up-after",
       number(1, INT64_MAX, [&](int64_t v) { options->hang_up_after = static_cast<uint64_t>(v); })},
      {"--stop-echo-after", number(0, INT64_MAX, [&](int64_t v) { radio.stop_echo_after = v; })},
      {"--corrupt-echo", number(0, INT64_MAX, [&](int64_t v) { radio.corrupt_echo_at = v; })},
      {"--skip-frame",
       number(0, 20000, [&](int64_t v) { radio.skip_frame = static_cast<int>(v); })},
      {"--bad-checksum",
       number(0, 20000, [&](int64_t v) { radio.bad_checksum_frame = static_cast<int>(v); })},
      {"--oversized-frame",
       number(0, 20000, [&](int64_t v) { radio.oversized_frame = static_cast<int>(v); })},
      // The status travels inside a frame, so it cannot be a frame delimiter.
      {"--store-wrong",
       number(0, kCloneAreaLast, [&](int64_t v) { radio.store_wrong = static_cast<int>(v); })},
      {"--confirm-status",
       number(0, 0xFC, [&](int64_t v) { radio.confirm_status = static_cast<int>(v); })},
  };
  // Flags take no value: "--silent=1" is not found here, is not found among the valued options
  // either, and so is reported as an unknown option.
  const std::map<std::string, std::function<void()>> flags = {
      {"--descending", [&] { radio.descending = true; }},
      {"--wrong-end-count", [&] { radio.wrong_end_count = true; }},
      {"--lower-case-hex", [&] { radio.lower_case_hex = true; }},
      {"--silent", [&] { radio.silent = true; }},
      {"--non-bcd-model", [&] { radio.non_bcd_model = true; }},
      {"--help", [&] { options->help = true; }},
      {"-h", [&] { options->help = true; }},
  };

  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool has_value = false;
    const size_t equals = name.find('=');
    // Only arguments that begin with "--" are split, and only at the first '=': "--image=a=b"
    // gives the value "a=b", while "-h=x" stays whole and is unknown.
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
      has_value = true;
    }
    // The flag is looked up only when no value came with '='.
    if (auto flag = flags.find(name); flag != flags.end() && !has_value) {
      flag->second();
      continue;
    }
    auto setter = valued.find(name);
    if (setter == valued.end()) {
      *error = "unknown option '" + args[i] + "'";
      return false;
    }
    // With no '=', the next argument is the value whatever it looks like: "--image --silent" sets
    // the image path to "--silent".
    if (!has_value) {
      if (i + 1 >= args.size()) {
        *error = "option '" + name + "' needs a value";
        return false;
      }
      value = args[++i];
    }
    // Setters simply assign, so a repeated option keeps its last value.
    if (!setter->second(value)) {
      *error = "bad value '" + value + "' for option '" + name + "'";
      return false;
    }
  }
  // Without pacing at normal speed, no pacing after the switch either unless asked for.
  if (options->baud == 0 && !high_baud_given) options->high_baud = 0;
  // Options are checked only one at a time here; no combination of them is refused.
  return true;
}

// The defaults this text states come from SimOptions, SimRadioConfig and main, not from this
// function.
std::string SimUsage() {
  return R"(Usage: ps-t58a-sim [options]
A simulated PS-T58A/T312 radio on a pseudo-terminal: it echoes every byte and speaks the
clone protocol. It prints the pseudo-terminal's path and runs until SIGTERM or SIGINT.

  --image FILE          serve this ICF clone file (default: the program's initial clone
                        file of the model type, else a blank memory)
  --model N             model type 0-14 (default: the image's model byte, else 7)
  --byte23 N            identification byte 23 (default: 2 for mobile sets 0-6, else 0)
  --version DDDD        firmware digits at identification bytes 26, 28, 29, 30 (default 1300)
  --baud N              pace the output at N baud (default 9600; 0 = no pacing)
  --high-baud N         pace after the speed switch (default 38400, or 0 with --baud 0)
  --frame-bytes N       data bytes per frame of a read, 1-254 (default 16)
  --descending          send the frames of a read from the top address down
  --link PATH           make PATH a symbolic link to the pseudo-terminal
  --save-written FILE   save what a write delivered as an ICF clone file

Faults:
  --stop-echo-after N   echo only the first N bytes received
  --corrupt-echo N      invert the echo of received byte N (from 0)
  --skip-frame N        leave out data frame N of a read (the end frame counts the rest)
  --wrong-end-count     the end frame of a read counts one frame too many
  --lower-case-hex      data frames in lower-case hexadecimal
  --bad-checksum N      data frame N carries a wrong checksum
  --oversized-frame N   data frame N carries 300 bytes
  --silent              echo, but never answer
  --confirm-status N    answer a good write with this E6 status (default 0)
  --store-wrong ADDR    confirm a write but keep the byte at ADDR (decimal, or hexadecimal
                        after 0x) inverted, as a failing memory cell would
  --non-bcd-model       answer the information request with a model code that is not BCD
  --hang-up-after N     after N bytes crossed the line (both ways) close it, as an unplugged
                        USB adapter does, then offer a new one (--link follows it)
)";
}
