/*
 * Tests a clone manager that drives a fake radio over an in-memory serial line, with a clock that
 * only moves when a test advances it. The fixture gives the manager a MemoryLine device and a
 * FakeRadio that answers on that line. A recording view and a logging UI write into one shared
 * log, so tests can check the order of enable, disable, show, hide, message and done entries. Each
 * test starts an operation with the completion from Done(), then calls RunToEnd, which advances
 * the clock until that completion has run.
 */
#include "comm/clone_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/overlays.h"
#include "base/services.h"
#include "fake_radio.h"
#include "support/fake_port_scanner.h"
#include "support/manual_clock.h"
#include "support/memory_line.h"
#include "support/result_printers.h"
#include "support/scripted_ui.h"

namespace {

// Each list ends with {1, 0}, a range whose start lies past its end. The full read covers 0x0000
// to 0x3F0F, which is 0x3F10 = 16144 bytes, the same expected total the progress tests use.
constexpr AddressRange kReadRanges[] = {{0x0000, 0x3F0F}, {1, 0}};
// 0x0100 to 0x01FF is 256 bytes, which the fake radio answers as 16 data frames of 16 bytes.
constexpr AddressRange kSmallRange[] = {{0x0100, 0x01FF}, {1, 0}};

// The information reply of a radio of model code 3338/0001 with an acceptable block.
Bytes InfoReply(uint8_t byte23 = 0) {
  // Byte 0 holds 34, the block's own length, and byte 6 is 1. A caller can set byte 23 to vary the
  // reply without building a new frame.
  Bytes block(34, 0);
  block[0] = 34;
  block[6] = 1;
  block[23] = byte23;
  // The four bytes 33 38 00 01 ahead of the block carry the model code that the fixture also gives
  // the manager.
  return RadioFrame(0xE1, Concat({0x33, 0x38, 0x00, 0x01}, block));
}

Bytes ReadReply(int first, int last) {
  Bytes all;
  int frames = 0;
  // Sends one data frame per 16 addresses and counts the frames for the end frame, so
  // ReadReply(0x0100, 0x01FF) gives 16 frames followed by the end frame for 16.
  for (int a = first; a <= last; a += 16, ++frames) {
    // The min shortens a final partial frame. Each byte is a >> 4, so frames differ from one
    // another; the uint8_t cast wraps high addresses, so 0x3F00 gives 0xF0.
    Bytes data(static_cast<size_t>(std::min(16, last + 1 - a)), static_cast<uint8_t>(a >> 4));
    all = Concat(all, DataFrame(a, data));
  }
  return Concat(all, EndFrameFor(frames));
}

// Records what the manager shows, in order, into a shared log.
class RecordingView : public CloneProgressView {
 public:
  // Order-sensitive events go into the shared log. Painted cells, the port label, the progress
  // text and the cancel offer are kept in fields that tests read directly.
  explicit RecordingView(std::vector<std::string>* log) : log_(log) {}
  void SetMainWindowEnabled(bool enabled) override {
    log_->push_back(enabled ? "enable" : "disable");
  }
  void ShowProgress() override { log_->push_back("show"); }
  void ShowPortLabel(const std::string& label) override { port_label = label; }
  void PaintProgress(int filled) override { painted.push_back(filled); }
  void HideProgress() override { log_->push_back("hide"); }
  void ShowProgressText(const std::string& text) override { progress_text = text; }
  // The stored callback stands for the Cancel button; a test presses it by calling view_.cancel().
  void OfferCancel(bool can, std::function<void()> call) override {
    can_cancel = can;
    cancel = std::move(call);
  }
  std::vector<int> painted;
  std::string port_label;
  std::string progress_text;
  bool can_cancel = false;
  std::function<void()> cancel;

 private:
  std::vector<std::string>* log_;
};

// Also logs every message the user is shown.
class LoggingUi : public ScriptedUi {
 public:
  explicit LoggingUi(std::vector<std::string>* log) : log_(log) {}
  // Logs "message" first so the message takes its place among the view's entries, then leaves the
  // answer and the record in ui_.shown() to ScriptedUi.
  MsgAnswer ShowMessage(const std::string& caption, const std::string& text, MsgIcon icon,
                        MsgButtons buttons) override {
    log_->push_back("message");
    return ScriptedUi::ShowMessage(caption, text, icon, buttons);
  }

 private:
  std::vector<std::string>* log_;
};

class CloneManagerTest : public ::testing::Test {
 protected:
  // log_ is declared before ui_ and view_, so the pointer they get already refers to a constructed
  // vector. services_ likewise comes after every member it refers to.
  CloneManagerTest() : ui_(&log_), view_(&log_) {
    // Tests read expected wording from this same overlay file through Head, Check and GetLine,
    // instead of repeating the text.
    overlay_.SetFile(std::string(PST_SOURCE_DATA_DIR) + "/PST58A_T312.OVL");
    auto device = std::make_unique<MemoryLine>(clock_);
    // The manager takes ownership of the device. line_ stays a non-owning pointer used to inspect
    // opens, wire bytes and open results.
    line_ = device.get();
    radio_ = std::make_unique<FakeRadio>(*line_);
    // By default the information request succeeds; a test clears this reply to make the radio
    // silent.
    radio_->info_reply = InfoReply();
    // The lambda returns port_ itself, so a change a test makes to port_ applies to the next
    // operation started.
    manager_ =
        std::make_unique<CloneManager>([this] { return port_; }, std::move(device), services_);
    manager_->SetView(&view_);
    // 0x3338 matches the model code bytes in InfoReply.
    manager_->SetModelCode(0x3338, 0);
    manager_->SetImageSize(kImageSize);
  }
  // Releases the manager, and the line device it owns, before any member it holds references to is
  // destroyed.
  ~CloneManagerTest() override { manager_.reset(); }

  // Runs the clock until the operation's completion callback ran; returns its final code.
  std::optional<CloneResultCode> RunToEnd() {
    // 20000 steps of 10 ms cap each run at 200 s of simulated time. The loop stops as soon as the
    // completion sets done_.
    for (int i = 0; i < 20000 && !done_; ++i) clock_.Advance(10);
    EXPECT_TRUE(done_) << "the operation did not end";
    // Clearing done_ makes the next RunToEnd wait for a new completion. final_code_ is not
    // cleared, so a run that never ends returns the previous code.
    done_ = false;
    return final_code_;
  }

  CloneManager::Completion Done() {
    return [this](CloneResult& result) {
      // The code is logged as a number: for example "done 5" for kTimeout, 11 for kInfoRefused and
      // 20 for kCancelled.
      log_.push_back("done " + std::to_string(static_cast<int>(result.result)));
      final_code_ = result.result;
      done_ = true;
    };
  }

  // Fetches line n of the overlay's error heading section or check section.
  std::string Head(int n) { return overlay_.GetLine("GI_Mess_CloneErr_Head", n); }
  std::string Check(int n) { return overlay_.GetLine("GI_Mess_CloneErr_Check", n); }

  ClonePort port_;  // what the user chose: asked by the manager before every operation
  TextStore overlay_;
  ManualClock clock_;
  std::vector<std::string> log_;
  LoggingUi ui_;
  EventManager events_{clock_};
  HelpStore help_;
  const FixedScreenQuery screen_{kFallbackScreenSize.width, kFallbackScreenSize.height};
  FakePortScanner ports_;
  const Services services_{overlay_, events_, clock_, ui_, help_, screen_, ports_};
  RecordingView view_;
  MemoryLine* line_ = nullptr;
  std::unique_ptr<FakeRadio> radio_;
  std::unique_ptr<CloneManager> manager_;
  bool done_ = false;
  std::optional<CloneResultCode> final_code_;
};

TEST_F(CloneManagerTest, ConfiguresTheDriverForTheChosenSpeed) {
  struct Case {
    int speed_high;
    uint32_t baud;
    size_t preambles;  // FE bytes in front of the request frame's own two
  } cases[] = {{0, 9600, 12}, {1, 38400, 48}};
  manager_->SetReadHandler([](CloneResult&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed_high);
    port_.high_speed = c.speed_high != 0;
    port_.number = 3;
    port_.device = "/dev/mapped";
    // The line keeps its records across cases, so each case looks only at opens and bytes added
    // after these counts.
    const size_t wire_before = line_->wire().size();
    const size_t opens_before = line_->opens().size();
    radio_->read_reply = ReadReply(0x0100, 0x01FF);
    ASSERT_TRUE(manager_->Read(kSmallRange, Done()));
    EXPECT_EQ(RunToEnd(), CloneResultCode::kOk);
    ASSERT_GT(line_->opens().size(), opens_before);
    EXPECT_EQ(line_->opens().back().path, "/dev/mapped");
    EXPECT_EQ(line_->opens().back().settings.baud, c.baud);
    const Bytes wire(line_->wire().begin() + static_cast<long>(wire_before), line_->wire().end());
    // High speed: the speed switch at 9600 baud first, then the E2 request.
    const Bytes e8 = {0xFE, 0xEE, 0xEF, 0xE8, 0x33, 0x38, 0x00, 0x00, 0x01, 0x30, 0x39, 0xFD};
    // At high speed the manager first opens at 9600 baud and sends the E8 speed switch, then
    // reopens at 38400 baud.
    const bool switched = std::search(wire.begin(), wire.end(), e8.begin(), e8.end()) != wire.end();
    EXPECT_EQ(switched, c.speed_high == 1);
    if (c.speed_high == 1) {
      EXPECT_EQ(line_->opens()[opens_before].settings.baud, 9600u);
    }
    // The request is the given preambles plus the frame's own two FE bytes, then EE EF E2: 14 FE
    // bytes at 9600 baud and 50 at 38400 baud.
    Bytes request(c.preambles + 2, 0xFE);
    request.insert(request.end(), {0xEE, 0xEF, 0xE2});
    EXPECT_NE(std::search(wire.begin(), wire.end(), request.begin(), request.end()), wire.end());
  }
}

TEST_F(CloneManagerTest, InformationAlwaysRunsAtNormalSpeedWithoutProgressWindow) {
  // High speed is asked for, yet the single open uses 9600 baud. The log has no "show" because no
  // progress window opens.
  port_.high_speed = true;
  ASSERT_TRUE(manager_->Information(Done()));
  EXPECT_EQ(RunToEnd(), CloneResultCode::kInfoRefused) << "no information handler installed";
  EXPECT_EQ(line_->opens().size(), 1u);
  EXPECT_EQ(line_->opens()[0].settings.baud, 9600u);
  EXPECT_EQ(log_, (std::vector<std::string>{"disable", "message", "enable", "done 11"}));
}

TEST_F(CloneManagerTest, EndsInTheOrderHandlerMessageWindowCallback) {
  // The handler runs before the message is shown and may change the result. Here it turns kOk into
  // kContentRefused, so the message uses heading 15.
  manager_->SetReadHandler([this](CloneResult& result) {
    log_.push_back("handler " + std::to_string(static_cast<int>(result.result)));
    if (result.result == CloneResultCode::kOk) result.result = CloneResultCode::kContentRefused;
  });
  radio_->read_reply = ReadReply(0x0000, 0x3F0F);
  ASSERT_TRUE(manager_->Read(kReadRanges, Done()));
  EXPECT_EQ(RunToEnd(), CloneResultCode::kContentRefused);
  EXPECT_EQ(log_, (std::vector<std::string>{"show", "disable", "handler 0", "message", "enable",
                                            "hide", "done 15"}));
  EXPECT_EQ(ui_.shown().back().text.substr(0, Head(15).size()), Head(15));
  EXPECT_EQ(ui_.shown().back().icon, MsgIcon::Error);
  // 32 cells is a full bar.
  EXPECT_EQ(view_.painted.back(), 32);
}

TEST_F(CloneManagerTest, ProgressFillsCellsByDataBytesTimes33OverExpected) {
  struct Case {
    int64_t data, expected;
    int cells;
  } cases[] = {{0, 16144, 0},   {8072, 16144, 16}, {16144, 16144, 32}, {16143, 16144, 32},
               {489, 16144, 0}, {490, 16144, 1},   {5, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CloneManager::ProgressCells(c.data, c.expected), c.cells)
        << c.data << " of " << c.expected;
  }
}

TEST_F(CloneManagerTest, BusyManagerRefusesEveryStart) {
  radio_->read_reply = ReadReply(0x0000, 0x3F0F);
  ASSERT_TRUE(manager_->Read(kReadRanges, Done()));
  EXPECT_TRUE(manager_->IsBusy());
  EepromImage image;
  image.SetSize(kImageSize);
  // Every kind of start is refused while the first read runs; the refused starts leave that read
  // untouched.
  EXPECT_FALSE(manager_->Information(Done()));
  EXPECT_FALSE(manager_->Read(kReadRanges, Done()));
  EXPECT_FALSE(manager_->Write(image, kSmallRange, Done()));
  EXPECT_EQ(RunToEnd(), CloneResultCode::kIncomplete) << "the first read goes on: no read handler";
  EXPECT_FALSE(manager_->IsBusy());
}

TEST_F(CloneManagerTest, MessagesComposeHeadingAndCheckLines) {
  // The heading is the result's own line of GI_Mess_CloneErr_Head; the check lines follow
  // after a blank line.
  struct Case {
    CloneResultCode code;
    int head;
    std::vector<int> checks;
  };
  const Case cases[] = {
      {CloneResultCode::kTimeout, 5, {0, 1, 2, 3}},
      {CloneResultCode::kNotConfirmed, 10, {0, 2, 3}},
      {CloneResultCode::kAnswerRefused, 12, {0, 1, 2, 3, 4, 5}},
      {CloneResultCode::kKindMismatch, 13, {6, 7}},
      {CloneResultCode::kIdRefused, 14, {0, 4, 5}},
      {CloneResultCode::kNewerRefused, 16, {}},
      {CloneResultCode::kSendFailed, 17, {0, 1, 2, 3}},
      {CloneResultCode::kPortLost, 18, {0, 2}},
      {static_cast<CloneResultCode>(99), 1, {0, 1, 2, 3}},  // no such result: the general one
  };
  // kOk has no message.
  EXPECT_EQ(manager_->ErrorMessage(CloneResultCode::kOk), "");
  for (const Case& c : cases) {
    std::string text = Head(c.head);
    // A blank line separates the heading from the first check line; the check lines after it are
    // joined by single newlines.
    for (size_t i = 0; i < c.checks.size(); ++i) text += (i ? "\n" : "\n\n") + Check(c.checks[i]);
    EXPECT_EQ(manager_->ErrorMessage(c.code), text) << c.head;
  }
  EXPECT_NE(Head(18).find("disconnected"), std::string::npos) << Head(18);
}

TEST_F(CloneManagerTest, SilentRadioShowsTheTimeOutMessage) {
  // With no reply the radio stays silent until the manager gives up with kTimeout.
  radio_->info_reply.clear();
  ASSERT_TRUE(manager_->Information(Done()));
  EXPECT_EQ(RunToEnd(), CloneResultCode::kTimeout);
  ASSERT_EQ(ui_.shown().size(), 1u);
  EXPECT_EQ(ui_.shown()[0].text,
            Head(5) + "\n\n" + Check(0) + "\n" + Check(1) + "\n" + Check(2) + "\n" + Check(3));
  EXPECT_EQ(ui_.shown()[0].caption, AppTitle(overlay_));
  EXPECT_EQ(log_.back(), "done 5");
}

// Each reason the system gives for a port that cannot be opened gets its own message naming
// the device and the fix, in place of the cable checks; a reason it does not give keeps them.
TEST_F(CloneManagerTest, PortThatCannotBeOpenedSaysWhyAndWhatToDo) {
  auto port_line = [this](int n, const std::string& value) {
    std::string line = overlay_.GetLine("GI_Mess_CloneErr_Port", n);
    const size_t at = line.find(n == 1 ? "%d" : "%s");
    if (at != std::string::npos) line.replace(at, 2, value);
    return line;
  };
  const std::string cable_checks = Check(0) + "\n" + Check(1) + "\n" + Check(2) + "\n" + Check(3);
  const std::string present = "1: /dev/ttyS0 \u2014 16550A UART";
  struct Case {
    const char* what;
    SerialOpenResult result;
    std::string device;
    std::vector<std::string> present;
    std::string advice;  // what follows the heading and a blank line
  };
  const std::string cable = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3ZQ1-if00-port0";
  const Case cases[] = {
      {"missing, others present",
       SerialOpenResult::kNotFound,
       cable,
       {present},
       port_line(0, cable) + "\n\n" + port_line(2, "") + "\n    " + present},
      {"missing, nothing present",
       SerialOpenResult::kNotFound,
       cable,
       {},
       port_line(0, cable) + "\n\n" + port_line(3, "")},
      {"a number without a device",
       SerialOpenResult::kNotFound,
       "",
       {present},
       port_line(1, "150") + "\n\n" + port_line(2, "") + "\n    " + present},
      {"no permission", SerialOpenResult::kPermissionDenied, cable, {}, port_line(4, cable)},
      {"busy, holder unknown",
       SerialOpenResult::kBusy,
       cable,
       {},
       port_line(5, cable) + "\n" + port_line(7, "")},
      {"not a serial port",
       SerialOpenResult::kNotSerialPort,
       "/home/me/radio.icf",
       {},
       port_line(8, "/home/me/radio.icf")},
      {"no reason given", SerialOpenResult::kFailed, cable, {}, cable_checks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    port_.number = 150;
    port_.device = c.device;
    // Without a device, the heading names the port number instead of the label.
    port_.label = c.device.empty() ? "" : c.device + " (FTDI FT232R USB UART)";
    port_.present_ports = c.present;
    line_->SetOpenResult(c.result);
    ASSERT_TRUE(manager_->Information(Done()));
    EXPECT_EQ(RunToEnd(), CloneResultCode::kPortFailed);
    std::string heading = Head(2);
    // Heading 2 takes the label, or the number 150 when no device is set.
    heading.replace(heading.find("%s"), 2, c.device.empty() ? "150" : port_.label);
    EXPECT_EQ(ui_.shown().back().text, heading + "\n\n" + c.advice);
  }
  // The line that says the permission is missing tells how to get it.
  EXPECT_NE(port_line(4, "").find("\"dialout\""), std::string::npos);
}

TEST_F(CloneManagerTest, ProgressWindowNamesThePort) {
  manager_->SetReadHandler([](CloneResult&) {});
  port_.device = "/dev/ttyUSB0";
  port_.label = "/dev/ttyUSB0 (FTDI FT232R USB UART)";
  radio_->read_reply = ReadReply(0x0100, 0x01FF);
  ASSERT_TRUE(manager_->Read(kSmallRange, Done()));
  EXPECT_EQ(view_.port_label, port_.label);
  EXPECT_EQ(RunToEnd(), CloneResultCode::kOk);
  // With no label, the window falls back to the device path.
  port_.label.clear();
  ASSERT_TRUE(manager_->Read(kSmallRange, Done()));
  EXPECT_EQ(view_.port_label, "/dev/ttyUSB0") << "without a label, the device";
  RunToEnd();
}

TEST_F(CloneManagerTest, CompletionMayStartTheNextOperation) {
  manager_->SetInformationHandler([](CloneResult&) {});
  radio_->read_reply = ReadReply(0x0100, 0x01FF);
  bool read_started = false;
  // The manager is already idle when the completion runs, so starting a read from inside it is
  // accepted.
  ASSERT_TRUE(manager_->Information([&](CloneResult& result) {
    ASSERT_EQ(result.result, CloneResultCode::kOk);
    read_started = manager_->Read(kSmallRange, Done());
  }));
  // The code comes from the read's Done() completion, not from the information completion, and is
  // kIncomplete because no read handler is set.
  EXPECT_EQ(RunToEnd(), CloneResultCode::kIncomplete) << "no read handler";
  EXPECT_TRUE(read_started);
}

// The progress window says in words what happens and, once the rate is known, how long the
// rest takes at that rate.
TEST_F(CloneManagerTest, ProgressTextCountsBytesAndTheTimeLeft) {
  struct Case {
    int operation;
    int64_t data, expected;
    uint32_t elapsed_ms;
    std::string text;
  } cases[] = {
      {CloneDriver::kRead, 8192, 16144, 24000,
       "Reading the radio \u2014 8,192 of 16,144 bytes \u2014 24 s left"},
      {CloneDriver::kRead, 0, 16144, 5000, "Reading the radio \u2014 0 of 16,144 bytes"},
      {CloneDriver::kRead, 100, 16144, 900, "Reading the radio \u2014 100 of 16,144 bytes"},
      {CloneDriver::kRead, 16144, 16144, 9000, "Reading the radio \u2014 16,144 of 16,144 bytes"},
      {CloneDriver::kWrite, 1000, 3000, 1000,
       "Writing to the radio \u2014 1,000 of 3,000 bytes \u2014 2 s left"},
      {CloneDriver::kRead, 3, 1000, 1000,
       "Reading the radio \u2014 3 of 1,000 bytes \u2014 333 s left"},
      {CloneDriver::kInformation, 0, 0, 0, "Asking the radio for its information"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CloneManager::ProgressText(overlay_, c.operation, c.data, c.expected, c.elapsed_ms),
              c.text);
  }
  EXPECT_EQ(CloneManager::GroupThousands(1234567), "1,234,567");
  EXPECT_EQ(CloneManager::GroupThousands(999), "999");
}

// Cancel in the progress window ends a read at once, without an error message, with the port
// closed; a write offers no Cancel and refuses one.
TEST_F(CloneManagerTest, CancelEndsAReadQuietlyButNeverAWrite) {
  bool judged = false;
  manager_->SetReadHandler([&](CloneResult&) { judged = true; });
  // With no reply the read keeps waiting, so only the cancel can end it.
  radio_->read_reply = {};  // a radio that never answers: the read waits
  ASSERT_TRUE(manager_->Read(kReadRanges, Done()));
  EXPECT_TRUE(view_.can_cancel);
  ASSERT_TRUE(view_.cancel);
  EXPECT_EQ(view_.progress_text.rfind("Reading the radio", 0), 0u) << view_.progress_text;
  // Lets the read get under way before Cancel is pressed.
  clock_.Advance(200);
  EXPECT_TRUE(manager_->CanCancel());
  view_.cancel();
  EXPECT_EQ(RunToEnd(), CloneResultCode::kCancelled);
  EXPECT_TRUE(judged) << "the handler sees every result of its operation";
  EXPECT_TRUE(ui_.shown().empty()) << "a cancel the user asked for needs no message";
  EXPECT_FALSE(line_->IsOpen());
  EXPECT_EQ(log_.back(), "done 20");

  EepromImage image;
  image.SetSize(kImageSize);
  // With no confirmation the write keeps waiting, so a refused Cancel leaves it running until it
  // ends on its own.
  radio_->confirm_reply = {};  // the write waits for a confirmation that does not come
  ASSERT_TRUE(manager_->Write(image, kSmallRange, Done()));
  EXPECT_FALSE(view_.can_cancel);
  EXPECT_FALSE(manager_->CanCancel());
  EXPECT_FALSE(manager_->Cancel());
  EXPECT_NE(RunToEnd(), CloneResultCode::kCancelled);
  // Once the write has ended nothing runs, so Cancel is refused again.
  EXPECT_FALSE(manager_->Cancel()) << "idle";
}

}  // namespace
