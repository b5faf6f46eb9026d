// SimRadio: the radio on the far end of the clone cable, as bytes in and bytes out.
//
// Every byte it receives comes back as echo first (the cable is one shared line); then it
// answers the computer's frames: E0 with E1 (model code 3338 0001 and an identification
// block), E2 with its memory as E4 frames and the E5 end frame, E3 by taking the E4 frames
// that follow and answering their E5 end frame with E6, and E8 by switching to high speed.
// Faults can be switched on to see how the program copes. Timing (the baud rate) belongs to
// whoever moves the bytes; this class only says at which speed each byte goes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "radio/eeprom_image.h"

struct SimRadioConfig {
  int model_type = 7;            // 0-14; types 0-6 are mobile sets
  int byte23 = -1;               // identification byte 23; -1: bit 1 set for mobile sets, else 0
  std::string version = "1300";  // four characters at identification bytes 26, 28, 29, 30
  int frame_bytes = 16;          // data bytes per E4 frame of a read, 1-254
  bool descending = false;       // send the frames of a read from the top address down

  // Faults.
  int64_t stop_echo_after = -1;  // echo only the first n bytes received
  int64_t corrupt_echo_at = -1;  // invert the echo of the byte with this index (from 0)
  int skip_frame = -1;           // leave out the data frame with this index (from 0)
  bool wrong_end_count = false;  // the end frame of a read counts one frame too many
  bool lower_case_hex = false;   // data frames in lower-case hexadecimal
  int bad_checksum_frame = -1;   // this data frame carries a wrong checksum
  int oversized_frame = -1;      // this data frame carries 300 bytes
  bool silent = false;           // echo, but never answer
  int confirm_status = 0;        // status byte of E6 after a good write
  bool non_bcd_model = false;    // E1 with a model code that is not binary-coded decimal
  int store_wrong = -1;          // a write keeps the byte at this address inverted
};

class SimRadio {
 public:
  // The radio holds the clone area of the image (kCloneAreaLast) and answers the
  // information request with a clone information record (radio/memory_map.h).

  // Receives the memory after a write was taken in full; returns whether it could be kept
  // (a false makes the radio refuse the write with status 1).
  using WriteSink = std::function<bool(const EepromImage& image)>;
  // Receives one line per request, for the simulator's log.
  using LogSink = std::function<void(const std::string& line)>;

  // A radio holding a copy of the image (of kImageSize bytes or fewer).
  SimRadio(const EepromImage& image, SimRadioConfig config);

  void SetWriteSink(WriteSink sink) { write_sink_ = std::move(sink); }
  void SetLogSink(LogSink sink) { log_ = std::move(sink); }

  // Takes bytes from the line: echoes them and answers complete frames.
  void Receive(const uint8_t* bytes, size_t count);

  // The computer opened the port again: what had not gone out yet is lost, and a frame
  // being received is forgotten. The speed stays: the radio does not see the opening.
  void LineReset();

  // Moves up to max bytes of output into destination, all at one speed (HighSpeed tells
  // which); returns how many.
  size_t TakeOutput(uint8_t* destination, size_t max);
  size_t OutputPending() const { return output_.size(); }

  // Whether the next byte of output goes at high speed.
  bool HighSpeed() const { return high_speed_; }

  // What the radio holds now (after a good write, what was written).
  const EepromImage& Image() const { return image_; }

  // The identification block of the E1 reply.
  std::vector<uint8_t> IdentBlock() const;

 private:
  void HandleFrame();
  void Queue(const std::vector<uint8_t>& bytes);
  void QueueFrame(uint8_t command, const std::vector<uint8_t>& payload);
  void QueueSpeed(bool high);
  void SendInformation();
  void SendMemory();
  void TakeData();
  void EndWrite();
  void Log(const std::string& line);

  SimRadioConfig config_;
  EepromImage image_;
  WriteSink write_sink_;
  LogSink log_;

  int64_t received_ = 0;        // bytes received so far
  std::vector<uint8_t> frame_;  // the frame being received, from its FE
  bool writing_ = false;        // between E3 and the end frame
  EepromImage incoming_;        // the memory a write is building
  int write_frames_ = 0;
  bool write_error_ = false;

  std::deque<uint8_t> output_;
  uint64_t output_taken_ = 0;  // bytes taken so far; speed marks count in the same way
  std::deque<std::pair<uint64_t, bool>> speed_marks_;  // from byte n on, high speed or not
  bool high_speed_ = false;
};
