#include "app/port_dialog_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/port_choice.h"
#include "base/event_codes.h"
#include "support/fake_port_scanner.h"
#include "support/program_environment.h"

namespace {

class PortDialogModelTest : public ::testing::Test, protected ProgramEnvironment {
 protected:
  PortDialogModelTest() {
    settings_->com_port = 1;
    events_.Subscribe(&PortDialogModelTest::OnEvent, this);
  }
  ~PortDialogModelTest() override { events_.Unsubscribe(&PortDialogModelTest::OnEvent, this); }

  static void OnEvent(void* self, const Event& event) {
    if (event.type == kEvPortChanged) ++static_cast<PortDialogModelTest*>(self)->port_events_;
  }

  std::unique_ptr<PortDialogModel> Open(int kind) {
    auto model = std::make_unique<PortDialogModel>(kind, *settings_, services_);
    model->Refill();
    return model;
  }

  std::string SelectedLine(const PortDialogModel& model) const {
    return model.Selected() < 0 ? "(none)" : model.Items()[static_cast<size_t>(model.Selected())];
  }

  int port_events_ = 0;
};

TEST_F(PortDialogModelTest, TypedNumberIsTakenOnlyFrom1To256) {
  struct Case {
    const char* typed;
    int port;  // the port afterwards; 0: refused, the setting stays 7
  };
  const Case cases[] = {{" 12 ", 12}, {"256", 256}, {"1", 1}, {"33x", 33}, {"0", 0},
                        {"257", 0},   {"abc", 0},   {"", 0},  {"-5", 0},   {"COM3", 0}};
  for (int kind : {PortDialogModel::kNumberEntry, PortDialogModel::kPortList}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + " in kind " + std::to_string(kind));
      settings_->com_port = 7;
      port_events_ = 0;
      auto model = Open(kind);
      EXPECT_EQ(model->FieldText(), "7") << "the field starts as the chosen port";
      model->SetFieldText(c.typed);
      EXPECT_TRUE(model->CanAccept());
      EXPECT_EQ(model->Accept(), c.port != 0);
      EXPECT_EQ(settings_->com_port, c.port != 0 ? c.port : 7);
      EXPECT_EQ(port_events_, c.port != 0 ? 1 : 0) << "the menu follows an accepted port";
    }
  }
  EXPECT_EQ(Open(0)->OutOfRangeMessage(), overlay_.GetMultiLine("GI_AppInd_Opt_ComSel_OutofRange"));
}

TEST_F(PortDialogModelTest, PortListOffersTheNumbersPresentAndKeepsWhatWasTyped) {
  ports_.Replace({AcmDevice(0), LegacyPort(1, false), FtdiAdapter(9, "A1"), LegacyPort(0, true)});
  auto model = Open(PortDialogModel::kPortList);
  EXPECT_EQ(model->Items(), (std::vector<std::string>{"1", "42", "65"}));
  model->SetFieldText("5");
  ports_.Unplug("/dev/ttyACM0");
  model->Refill();
  EXPECT_EQ(model->Items(), (std::vector<std::string>{"1", "42"}));
  EXPECT_EQ(model->FieldText(), "5");
}

// Ports listed by number (5 after 1 though found first), a legacy port without a UART and a
// device nothing is known about left out, the chosen port selected.
TEST_F(PortDialogModelTest, DeviceListShowsNamedDevicesInNumberOrder) {
  SerialPortRecord nameless;
  nameless.device = "/dev/ttyUSB3";
  ports_.Replace({LegacyPort(4, true), LegacyPort(2, false), nameless, LegacyPort(0, true)});
  settings_->com_port = 5;
  auto model = Open(PortDialogModel::kDeviceList);
  EXPECT_EQ(model->Items(), (std::vector<std::string>{"1: /dev/ttyS0 — 16550A UART",
                                                      "5: /dev/ttyS4 — 16550A UART"}));
  EXPECT_EQ(SelectedLine(*model), "5: /dev/ttyS4 — 16550A UART");
  EXPECT_EQ(model->Notice(), overlay_.GetMultiLine("GI_AppInd_Opt_ComSel_DeviceNotice"));

  ports_.Replace({});
  model->Refill();
  EXPECT_TRUE(model->Items().empty());
  EXPECT_FALSE(model->CanAccept()) << "nothing to choose";
  EXPECT_FALSE(model->Accept());
  EXPECT_EQ(settings_->com_port, 5);
  EXPECT_FALSE(model->EmptyListText().empty());
}

TEST_F(PortDialogModelTest, DeviceListFollowsCablesPluggedInAndOut) {
  ports_.Replace({LegacyPort(0, true), FtdiAdapter(0, "A1")});
  settings_->com_port = 33;
  auto model = Open(PortDialogModel::kDeviceList);
  int changes = 0;
  model->StartWatching([&] { ++changes; });

  // A second adapter: listed at the system's notice; the choice stays on the first one.
  ports_.Plug(AcmDevice(0));
  clock_.Advance(PortDialogModel::kNoticeIntervalMs);
  EXPECT_EQ(changes, 1);
  ASSERT_EQ(model->Items().size(), 3u);
  EXPECT_EQ(SelectedLine(*model), "33: /dev/ttyUSB0 — FTDI FT232R USB UART (A1)");

  // The chosen cable is pulled: nothing is selected and OK cannot run; it comes back selected.
  ports_.Unplug("/dev/ttyUSB0");
  clock_.Advance(PortDialogModel::kNoticeIntervalMs);
  EXPECT_EQ(SelectedLine(*model), "(none)");
  EXPECT_FALSE(model->CanAccept());
  ports_.Plug(FtdiAdapter(0, "A1"));
  clock_.Advance(PortDialogModel::kNoticeIntervalMs);
  EXPECT_EQ(SelectedLine(*model), "33: /dev/ttyUSB0 — FTDI FT232R USB UART (A1)");
  EXPECT_EQ(changes, 3);

  // A system without notices is scanned every second; nothing new, nothing to tell.
  ports_.SetNotices(false);
  ports_.Unplug("/dev/ttyACM0");
  clock_.Advance(PortDialogModel::kRescanIntervalMs - PortDialogModel::kNoticeIntervalMs);
  EXPECT_EQ(model->Items().size(), 3u);
  clock_.Advance(PortDialogModel::kNoticeIntervalMs);
  EXPECT_EQ(model->Items().size(), 2u);
  EXPECT_EQ(changes, 4);
  clock_.Advance(5 * PortDialogModel::kRescanIntervalMs);
  EXPECT_EQ(changes, 4);

  model->StopWatching();
  const int scans = ports_.scans();
  clock_.Advance(5 * PortDialogModel::kRescanIntervalMs);
  EXPECT_EQ(ports_.scans(), scans);
}

// The chosen cable is kept by its by-id link: after it moved to another USB socket (and
// another adapter took its ttyUSB name) port 33 still opens it, and the messages name it.
TEST_F(PortDialogModelTest, ChosenCableKeepsItsNumberWhenItMovesSocket) {
  ports_.Replace({FtdiAdapter(0, "A1"), LegacyPort(0, true)});
  auto model = Open(PortDialogModel::kDeviceList);
  model->Select(1);
  ASSERT_EQ(SelectedLine(*model), "33: /dev/ttyUSB0 — FTDI FT232R USB UART (A1)");
  ASSERT_TRUE(model->Accept());
  EXPECT_EQ(settings_->com_port, 33);
  EXPECT_EQ(settings_->port_map.at(33), FtdiAdapter(0, "A1").by_id);
  EXPECT_EQ(port_events_, 1);

  // The by-id link is made from the adapter's serial number: the same in any socket.
  const SerialPortRecord moved = FtdiAdapter(1, "A1");
  ports_.Replace({FtdiAdapter(0, "B2"), moved, LegacyPort(0, true)});
  const ClonePort port = ChosenClonePort(*settings_, ports_);
  EXPECT_EQ(port.number, 33);
  EXPECT_EQ(port.device, moved.by_id);
  EXPECT_EQ(port.label, "/dev/ttyUSB1 (FTDI FT232R USB UART)");

  // The other adapter lost its default number to the mapping: it is offered under a free one
  // and mapped to it when chosen.
  model = Open(PortDialogModel::kDeviceList);
  EXPECT_EQ(model->Items(), (std::vector<std::string>{
                                "1: /dev/ttyS0 — 16550A UART",
                                "33: /dev/ttyUSB1 — FTDI FT232R USB UART (A1)",
                                "97: /dev/ttyUSB0 — FTDI FT232R USB UART (B2)",
                            }));
  EXPECT_EQ(SelectedLine(*model), "33: /dev/ttyUSB1 — FTDI FT232R USB UART (A1)");
  model->Select(2);
  ASSERT_TRUE(model->Accept());
  EXPECT_EQ(settings_->com_port, 97);
  EXPECT_EQ(settings_->port_map.at(97), FtdiAdapter(0, "B2").by_id);
}

TEST_F(PortDialogModelTest, DeviceWithoutNumberOrLinkIsMappedByItsPath) {
  SerialPortRecord board_uart;
  board_uart.device = "/dev/ttyAMA0";
  board_uart.product = "UART";
  ports_.Replace({board_uart, LegacyPort(0, true), AcmDevice(0)});
  settings_->port_map[97] = "/tmp/radio";  // taken, though not present
  auto model = Open(PortDialogModel::kDeviceList);
  ASSERT_EQ(model->Items().back(), "98: /dev/ttyAMA0 — UART");
  model->Select(2);
  ASSERT_TRUE(model->Accept());
  EXPECT_EQ(settings_->port_map.at(98), "/dev/ttyAMA0");

  // A device with its own number and no link leaves the map alone.
  model->Select(1);
  ASSERT_TRUE(model->Accept());
  EXPECT_EQ(settings_->com_port, 65);
  EXPECT_EQ(settings_->port_map.count(65), 0u);
}

TEST_F(PortDialogModelTest, ClonePortOfAMissingDeviceListsThePresentPorts) {
  ports_.Replace({LegacyPort(1, false), LegacyPort(0, true), FtdiAdapter(2, "A1")});
  settings_->com_port = 33;
  const ClonePort port = ChosenClonePort(*settings_, ports_);
  EXPECT_EQ(port.device, "/dev/ttyUSB0");
  EXPECT_EQ(port.label, "/dev/ttyUSB0");
  EXPECT_EQ(port.present_ports,
            (std::vector<std::string>{"1: /dev/ttyS0 — 16550A UART",
                                      "35: /dev/ttyUSB2 — FTDI FT232R USB UART (A1)"}));
}

}  // namespace
