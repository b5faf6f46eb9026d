// The factory image of every model type, built from the readable source in data/initial/.
//
// The program loads the default image of a model type from that model's initial clone file.
// Those files are generated, not written by hand: the channel plans, channel comments,
// weather and DSC channels, free channels, DSC call table and factory settings live in
// small text files (data/initial/*.txt, each explains its own format), and this builder
// turns them into the bytes of an image. The generator tool writes the images as clone
// files; the content tests prove that the checked-in files are what the builder makes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "radio/eeprom_image.h"
#include "radio/memory_map.h"
#include "radio/model_types.h"

class InitialImageSource {
 public:
  // Reads every source file from the folder. On the first fault (a missing file, a line
  // that does not follow the file's format, a value out of range) returns false and puts
  // "<file>:<line>: <what is wrong>" into *error; the source is then unusable.
  bool Load(const std::string& folder, std::string* error);

  // Builds the factory image of the model type (0-14) into the image, which gets the
  // program's image size. The bytes above the clone area are 0x00, as after reading a clone
  // file.
  // Only valid after a successful Load; a model type outside 0-14 is a program fault (fatal).
  void Build(int model, EepromImage* image) const;

  // The clone file name of a model type, as the main overlay's GI_App_InitialFile names it.
  static std::string FileName(int model);

 private:
  struct Plan {  // one channel position in one table
    bool in_use = false;
    bool simplex = false;
    bool receive_only = false;
    bool low_power = false;
  };
  struct Setting {
    std::array<bool, kModelTypeCount> models{};
    int32_t address = 0;
    std::vector<uint8_t> bytes;  // for a bit setting: one byte, the bit's value
    int bit = -1;                // -1: the bytes are written as they are
  };
  struct FreeChannel {
    std::array<bool, kModelTypeCount> models{};
    int number = 0;  // 0 to kFreeChannelCount - 1
    std::string name;
    uint32_t receive_hz = 0;
    uint32_t transmit_hz = 0;
  };
  struct DscCall {
    uint8_t send = 0, receive = 0, power = 0, factory = 0, lowest = 0, highest = 0, stops = 0,
            flash = 0;
  };

  bool LoadChannels(const std::string& path, std::string* error);
  bool LoadWeather(const std::string& path, std::string* error);
  bool LoadDscChannels(const std::string& path, std::string* error);
  bool LoadFreeChannels(const std::string& path, std::string* error);
  bool LoadDscCalls(const std::string& path, std::string* error);
  bool LoadSettings(const std::string& path, std::string* error);

  void WriteChannelTables(int model, EepromImage* image) const;
  void WriteFreeChannel(int number, const FreeChannel& channel, EepromImage* image) const;

  bool loaded_ = false;
  // The marine positions of the INT, USA and CAN plans, in that order.
  std::array<std::array<Plan, memory_map::kMarinePositions>, memory_map::kChannelTableCount>
      plans_{};
  std::array<std::string, memory_map::kChannelPositions> comments_{};
  std::array<std::string, memory_map::kWxChannelCount> weather_{};
  std::array<bool, memory_map::kDscLastHighChannel + 1> dsc_offered_{};  // by channel number
  std::vector<FreeChannel> free_channels_;
  std::array<DscCall, memory_map::kDscCallRows> dsc_calls_{};
  std::vector<Setting> settings_;
};
