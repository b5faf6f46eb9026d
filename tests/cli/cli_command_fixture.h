// The fixture of the command tests: ps-t58a-cli's commands run in the process on the program's
// data, with read-only settings in a folder of the test's own, a scripted user interface, a
// manual clock and a clone cable in memory; backups go to a state folder in the test's folder. What
// a command prints is in printed_, what it tells on stderr in errors_.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program_settings.h"
#include "base/overlays.h"
#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "file/icf_file.h"
#include "platform/json_settings_file.h"
#include "platform/screen_query.h"
#include "radio/eeprom_image.h"
#include "support/manual_clock.h"
#include "support/memory_line.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

inline const std::string kDataDir = std::string(PST_SOURCE_DATA_DIR) + "/";

// The clone cable, counting its openings into a counter that outlives it (the commands
// destroy their devices before they return).
class CountingLine : public MemoryLine {
 public:
  CountingLine(TimerService& timers, int* opens) : MemoryLine(timers), opens_(opens) {}
  SerialOpenResult Open(const std::string& path, const SerialSettings& settings) override {
    ++*opens_;
    return MemoryLine::Open(path, settings);
  }

 private:
  int* opens_;
};

class CliCommandTest : public ::testing::Test {
 protected:
  CliCommandTest()
      : user_((dir_.path() / "settings.json").string(), JsonSettingsFile::Access::kReadWrite),
        machine_((dir_.path() / "machine.json").string(), JsonSettingsFile::Access::kReadOnly) {
    settings_ = std::make_unique<ProgramSettings>(ProgramSettings::ReadOnly{}, "Software\\Test",
                                                  "Software\\Test", settings_context_);
    overlay_.SetFile(kDataDir + "PST58A_T312.OVL");
    out_ = tmpfile();
    err_ = tmpfile();
    context_.data_dir = kDataDir;
    context_.texts = &overlay_;
    context_.ui = &ui_;
    context_.timers = &clock_;
    context_.out = out_;
    context_.err = err_;
    context_.make_device = [this] {
      ++devices_;
      return std::make_unique<CountingLine>(clock_, &opens_);
    };
    context_.run_timers = [this] { clock_.Advance(10); };
    // Reads save their backups, and writes compare with them, in the test's own state folder.
    if (const char* state = std::getenv("XDG_STATE_HOME")) old_state_home_ = state;
    setenv("XDG_STATE_HOME", (dir_.path() / "state").c_str(), 1);
  }
  ~CliCommandTest() override {
    if (old_state_home_) {
      setenv("XDG_STATE_HOME", old_state_home_->c_str(), 1);
    } else {
      unsetenv("XDG_STATE_HOME");
    }
    std::fclose(out_);
    std::fclose(err_);
    settings_.reset();
  }

  int RunCli(std::vector<std::string> args) {
    CliOptions options;
    std::string error;
    EXPECT_TRUE(ParseCliOptions(args, &options, &error)) << error;
    std::rewind(out_);
    std::rewind(err_);
    ApplyCliSettings(options, settings_.get());
    const int status = RunCliCommand(options, *settings_, context_);
    printed_ = ReadBack(out_);
    errors_ = ReadBack(err_);
    return status;
  }

  // What was written into the file since it was rewound.
  static std::string ReadBack(FILE* file) {
    std::string text;
    const long end = std::ftell(file);
    std::rewind(file);
    text.resize(static_cast<size_t>(end));
    if (end > 0) text.resize(std::fread(text.data(), 1, text.size(), file));
    return text;
  }

  std::string Initial(int m) const {
    char name[32];
    std::snprintf(name, sizeof name, "PST58A_T312_%02d.icf", m);
    return kDataDir + name;
  }

  // The initial file of model type 7 with `text` written from `address` on, as the file
  // `name` in the test's folder.
  std::string Variant(const std::string& name, int32_t address, const std::string& text) const {
    EepromImage image;
    image.SetSize(kImageSize);
    IcfFile reader;
    reader.Attach(&image);
    reader.SetMapRevisionCheck(&IcfFile::AcceptsProgramRevision);
    EXPECT_EQ(reader.Read(Initial(7), kIcfFileRanges), IcfResult::kOk);
    for (size_t i = 0; i < text.size(); ++i)
      image.SetByte(address + static_cast<int32_t>(i), static_cast<uint8_t>(text[i]));
    const std::string path = (dir_.path() / name).string();
    IcfFile writer;
    writer.Attach(&image);
    writer.SetMapRevision(kIcfMapRevision);
    EXPECT_EQ(writer.Write(path, kIcfFileRanges), IcfResult::kOk);
    return path;
  }

  // The text of the last message shown; empty when none was.
  std::string LastMessage() const { return ui_.shown().empty() ? "" : ui_.shown().back().text; }

  TempDir dir_;
  std::optional<std::string> old_state_home_;
  JsonSettingsFile user_;
  JsonSettingsFile machine_;
  std::unique_ptr<ProgramSettings> settings_;
  TextStore overlay_;
  ManualClock clock_;
  ScriptedUi ui_;
  const FixedScreenQuery screen_{kFallbackScreenSize.width, kFallbackScreenSize.height};
  const SettingsContext settings_context_{{user_, machine_}, ui_, screen_};
  FILE* out_ = nullptr;
  FILE* err_ = nullptr;
  int devices_ = 0;
  int opens_ = 0;
  CliContext context_;
  std::string printed_;
  std::string errors_;
};
