// Menu items, toolbar buttons and tree nodes: their commands and how they are shown.
//
// Every command acts on Enter (13) only and then answers HandlerResult::kConsumed; a draw request
// only sets the item's user flags: checked, hidden, disabled, and the own-caption flag with the
// caption in the display text.

#include <algorithm>
#include <initializer_list>
#include <string>

#include "base/event_codes.h"
#include "base/event_manager.h"
#include "base/overlays.h"
#include "base/placeholders.h"
#include "radio/label_dispatch.h"
#include "radio/value_format.h"

namespace {

bool Activated(const CellCall& call) {
  return call.action == kActionEnter;
}

// Runs the command when the item is activated.
template <typename Command>
HandlerResult OnEnter(CellCall& call, Command command) {
  if (!Activated(call)) return HandlerResult::kDone;
  command();
  return HandlerResult::kConsumed;
}

std::string HelpFile(CellCall& call) {
  return call.help().ProgramFolder() + call.texts().GetLine("GI_Sys_MyHelpFile", 0);
}

HandlerResult FileNew(CellCall& call) {
  return OnEnter(call, [&] { call.document().NewDocument(); });
}

HandlerResult FileOpen(CellCall& call) {
  return OnEnter(call, [&] { call.document().OpenDocument(); });
}

HandlerResult FileSave(CellCall& call) {
  return OnEnter(call, [&] {
    if (call.document().IsUntitled()) {
      call.document().SaveDocumentAs();
    } else {
      call.document().SaveDocument(call.document().GetDocumentPath());
    }
  });
}

HandlerResult FileSaveAs(CellCall& call) {
  return OnEnter(call, [&] { call.document().SaveDocumentAs(); });
}

HandlerResult FileOpenBackup(CellCall& call) {
  return OnEnter(call, [&] { call.document().OpenBackup(); });
}

// Whether the window carries out the feature's commands; a command it cannot carry out is
// disabled rather than doing nothing when chosen.
bool Offered(CellCall& call, WindowFeature feature) {
  const bool offered = call.window().Offers(feature);
  if (!offered) SetFlag(call, kUserFlagDisabled, true);
  return offered;
}

HandlerResult PrintCurrent(CellCall& call) {
  if (!Offered(call, WindowFeature::kPrinting)) return HandlerResult::kDone;
  const bool can_print = call.document().CanPrintCurrentSheet();
  SetFlag(call, kUserFlagDisabled, !can_print);
  if (!can_print) return HandlerResult::kDone;
  return OnEnter(call, [&] { call.document().PrintCurrent(); });
}

HandlerResult PrintAll(CellCall& call) {
  if (!Offered(call, WindowFeature::kPrinting)) return HandlerResult::kDone;
  SetFlag(call, kUserFlagDisabled, false);
  return OnEnter(call, [&] { call.document().PrintAll(); });
}

// Position 0 exports the current sheet (disabled as Print this sheet is), 1 every sheet.
HandlerResult ExportPdf(CellCall& call) {
  if (!Offered(call, WindowFeature::kPrinting)) return HandlerResult::kDone;
  const bool all = call.position() != 0;
  SetFlag(call, kUserFlagDisabled, false);
  if (!all) {
    const bool can_print = call.document().CanPrintCurrentSheet();
    SetFlag(call, kUserFlagDisabled, !can_print);
    if (!can_print) return HandlerResult::kDone;
  }
  return OnEnter(call, [&] { call.document().ExportPdf(all); });
}

// CSV export and import of the open sheet, disabled unless it is a table of rows; GPX export
// and import of the waypoints, disabled when the model type has none.
HandlerResult ExchangeFile(CellCall& call) {
  DocumentCommands& document = call.document();
  const int32_t label = call.label();
  const bool gpx = label == CL_Menu_File_ExportGpx || label == CL_Menu_File_ImportGpx;
  const bool can = gpx ? document.HasWaypointSheet() : document.CanExchangeCurrentSheet();
  SetFlag(call, kUserFlagDisabled, !can);
  if (!can) return HandlerResult::kDone;
  return OnEnter(call, [&] {
    switch (label) {
      case CL_Menu_File_ExportCsv:
        return document.ExportSheetCsv();
      case CL_Menu_File_ImportCsv:
        return document.ImportSheetCsv();
      case CL_Menu_File_ExportGpx:
        return document.ExportWaypointsGpx();
      default:
        return document.ImportWaypointsGpx();
    }
  });
}

// Entry n of the recent-file list: "&<n + 1> <name>", the name as the list shows it for the
// current folder with every "&" doubled so that it is not taken for a hot key. An empty entry
// is hidden (and disabled): a bare "1" before any file was used tells the user nothing.
HandlerResult FileRecent(CellCall& call) {
  const int n = call.position();
  const std::string shown = call.settings().RecentFileCaption(n);
  const bool empty = shown.empty();
  // Appended piece by piece: a literal put in front of a temporary string is what GCC 12's
  // optimiser misjudges as an overlapping copy in a Release build.
  std::string caption = "&";
  caption += std::to_string(int64_t{n} + 1);
  caption += ' ';
  caption += TextStore::DoubleAmpersands(shown);
  ShowText(call.capsule, caption);
  SetFlag(call, kUserFlagOwnCaption, true);
  SetFlag(call, kUserFlagDisabled, empty);
  SetFlag(call, kUserFlagHidden, empty);
  if (empty) return HandlerResult::kDone;
  const std::string path = call.settings().RecentFilePath(n);
  return OnEnter(call, [&] { call.document().LoadDocument(path); });
}

HandlerResult FileExit(CellCall& call) {
  return OnEnter(call, [&] { call.document().CloseMainForm(); });
}

// The Edit menu starts with the "no commands" item; the current sheet mirrors its own pop-up
// menu into it.
HandlerResult EditTop(CellCall& call) {
  return OnEnter(call, [&] {
    call.events().PostText(kEvMirror, EvObjectArg(call.window().MainMenu()), CL_Menu_Edit_Top,
                           "GI_PMenu_NoItem");
  });
}

// Undo and Redo name the step they act on ("&Undo Comment of INT 16") and are disabled when
// there is none.
HandlerResult EditUndoRedo(CellCall& call) {
  const bool redo = call.label() == CL_Menu_Edit_Redo;
  DocumentCommands& document = call.document();
  const bool can = redo ? document.CanRedo() : document.CanUndo();
  const std::string name = can ? (redo ? document.RedoStepName() : document.UndoStepName()) : "";
  const int line = (redo ? 2 : 0) + (name.empty() ? 0 : 1);
  // The name is a cell's text: an "&" in it must not become the item's hot key.
  ShowText(call.capsule, FillPlaceholders(call.texts().GetLine("GI_AppInd_Undo", line),
                                          {TextStore::DoubleAmpersands(name)}));
  SetFlag(call, kUserFlagOwnCaption, true);
  SetFlag(call, kUserFlagDisabled, !can);
  if (!can) return HandlerResult::kDone;
  return OnEnter(call, [&] {
    if (redo) {
      document.Redo();
    } else {
      document.Undo();
    }
  });
}

HandlerResult ViewFontSize(CellCall& call) {
  CommandSettings& settings = call.settings();
  const int size = std::clamp(call.position(), 25, 1000);
  SetFlag(call, kUserFlagChecked, settings.FontSizePercentage() == call.position());
  return OnEnter(call, [&] {
    settings.SetFontSizePercentage(size);
    call.window().RelayoutSheet();
  });
}

// The channel tables list every position, or only the channels in use (the usable view).
HandlerResult ViewAllPositions(CellCall& call) {
  SetFlag(call, kUserFlagChecked, !call.settings().UsableChannelView());
  return OnEnter(call, [&] { call.events().Post(kEvReopenChannelSheet, 0, 1); });
}

HandlerResult ViewToolBar(CellCall& call) {
  SetFlag(call, kUserFlagChecked, call.settings().ToolbarVisible());
  return OnEnter(call, [&] { call.window().ToggleToolbar(); });
}

// The item's own caption followed by the device a port stands for, so that "COM1" says
// which device it opens: "COM&1 (/dev/ttyS0)".
void ShowPortDevice(CellCall& call, const std::string& port_text) {
  if (port_text.empty()) return;
  ShowText(call.capsule,
           CellCaption(call.cell) + " (" + TextStore::DoubleAmpersands(port_text) + ")");
  SetFlag(call, kUserFlagOwnCaption, true);
}

HandlerResult PortCom(CellCall& call) {
  CommandSettings& settings = call.settings();
  SetFlag(call, kUserFlagChecked, settings.ComPort() == call.position());
  ShowPortDevice(call, settings.PortDevicePath(call.position()));
  return OnEnter(call, [&] {
    settings.SetComPort(call.position());
    call.events().Send(kEvPortChanged);
  });
}

HandlerResult PortUsb(CellCall& call) {
  const int port = call.settings().ComPort();
  SetFlag(call, kUserFlagChecked, port > 4);
  // Which other port is chosen: "&Other port... (33: /dev/ttyUSB0)".
  if (port > 4) {
    const std::string device = call.settings().PortDevicePath(port);
    ShowPortDevice(call, std::to_string(port) + (device.empty() ? "" : ": " + device));
  }
  if (!Offered(call, WindowFeature::kPortDialogs)) return HandlerResult::kDone;
  SetFlag(call, kUserFlagDisabled, false);
  return OnEnter(call, [&] { call.window().OpenPortDialog(0); });
}

HandlerResult PortList(CellCall& call) {
  if (!Offered(call, WindowFeature::kPortDialogs)) return HandlerResult::kDone;
  SetFlag(call, kUserFlagDisabled, false);
  return OnEnter(call, [&] { call.window().OpenPortDialog(call.label() - CL_Menu_Port_ComList0); });
}

HandlerResult PortSpeedHigh(CellCall& call) {
  CommandSettings& settings = call.settings();
  SetFlag(call, kUserFlagChecked, (settings.HighSpeed() ? 1 : 0) == call.position());
  return OnEnter(call, [&] { settings.SetHighSpeed(call.position() > 0); });
}

HandlerResult CloneRead(CellCall& call) {
  return OnEnter(call, [&] { call.window().CloneRead(); });
}

HandlerResult CloneWrite(CellCall& call) {
  return OnEnter(call, [&] { call.window().CloneWrite(); });
}

// A setting shown with a check mark: each choice flips it, and the menus show the new mark.
HandlerResult CloneVerify(CellCall& call) {
  CommandSettings& settings = call.settings();
  SetFlag(call, kUserFlagChecked, settings.VerifyAfterWrite());
  return OnEnter(call, [&] {
    settings.SetVerifyAfterWrite(!settings.VerifyAfterWrite());
    call.events().Send(kEvCommandStates);
  });
}

HandlerResult CloneInfo(CellCall& call) {
  return OnEnter(call, [&] { call.window().CloneInfo(); });
}

HandlerResult Model(CellCall& call) {
  SetFlag(call, kUserFlagChecked, call.data().ModelType() == call.position());
  return OnEnter(call, [&] { call.window().ChangeModel(call.position(), true); });
}

// Item n of File > Convert to another model type: disabled for the document's own type.
HandlerResult FileConvert(CellCall& call) {
  DocumentCommands& document = call.document();
  const bool can = document.CanConvertModel() && call.data().ModelType() != call.position();
  SetFlag(call, kUserFlagDisabled, !can);
  if (!can) return HandlerResult::kDone;
  return OnEnter(call, [&] { document.ConvertToModel(call.position()); });
}

HandlerResult HelpAbout(CellCall& call) {
  return OnEnter(call, [&] { call.events().Post(kEvAbout); });
}

HandlerResult HelpContents(CellCall& call) {
  if (!Offered(call, WindowFeature::kHelp)) return HandlerResult::kDone;
  SetFlag(call, kUserFlagDisabled, false);
  return OnEnter(call, [&] { call.help().ShowHelpContents(HelpFile(call)); });
}

// The maker tools open through the main window's events. Outside maker mode they are hidden,
// since a grey item would advertise the hidden mode; in maker mode a window without the tools
// shows them disabled. They have no text of their own.
HandlerResult MakerTool(CellCall& call) {
  ShowUnhandled(call);
  const bool maker_mode = call.data().IsMakerMode();
  const bool maker = maker_mode && call.window().Offers(WindowFeature::kMakerTools);
  SetFlag(call, kUserFlagHidden, !maker_mode);
  SetFlag(call, kUserFlagDisabled, !maker);
  if (!maker) return HandlerResult::kDone;
  int32_t event = kEvDebugCompare;
  switch (call.label()) {
    case CL_Menu_Debug_CorrectComp:
      event = kEvSetCompareReference;
      break;
    case CL_Menu_Debug_Window:
      event = kEvFreeDebugWindow;
      break;
    case CL_Menu_Debug_EeWindow:
      event = kEvEeDebugWindow;
      break;
    default:
      break;
  }
  return OnEnter(call, [&] { call.events().Post(event); });
}

// Help on the cell in the cell's pop-up menu; the command itself runs on the cell.
HandlerResult PopupHelp(CellCall& call) {
  ShowUnhandled(call);
  SetFlag(call, kUserFlagDisabled, !call.window().Offers(WindowFeature::kHelp));
  return HandlerResult::kDone;
}

HandlerResult OpenSheet(CellCall& call) {
  if (!call.cell.event_text || call.cell.event_text->empty()) return HandlerResult::kDone;
  return OnEnter(call, [&] { call.window().OpenSheet(*call.cell.event_text); });
}

}  // namespace

void RegisterCommandLabels(LabelTable& table) {
  table.Set(CL_Menu_File_New, FileNew);
  table.Set(CL_Menu_File_Open, FileOpen);
  table.Set(CL_Menu_File_Save, FileSave);
  table.Set(CL_Menu_File_SaveAs, FileSaveAs);
  table.Set(CL_Menu_File_OpenBackup, FileOpenBackup);
  table.Set(CL_Menu_File_Print_Current, PrintCurrent);
  table.Set(CL_Menu_File_Print_All, PrintAll);
  table.Set(CL_Menu_File_ExportPdf, ExportPdf);
  for (const int32_t label : {CL_Menu_File_ExportCsv, CL_Menu_File_ImportCsv,
                              CL_Menu_File_ExportGpx, CL_Menu_File_ImportGpx}) {
    table.Set(label, ExchangeFile);
  }
  table.Set(CL_Menu_File_Recent, FileRecent);
  table.Set(CL_Menu_File_Exit, FileExit);
  table.Set(CL_Menu_Edit_Top, EditTop);
  table.SetRange(CL_Menu_Edit_Undo, CL_Menu_Edit_Redo, EditUndoRedo);
  table.Set(CL_Menu_View_FontSize, ViewFontSize);
  table.Set(CL_Menu_View_ToolBar, ViewToolBar);
  table.Set(CL_Menu_View_AllPositions, ViewAllPositions);
  table.Set(CL_Menu_Port_Com, PortCom);
  table.Set(CL_Menu_Port_Usb, PortUsb);
  table.SetRange(CL_Menu_Port_ComList0, CL_Menu_Port_ComList2, PortList);
  table.Set(CL_Menu_Port_SpeedHigh, PortSpeedHigh);
  table.Set(CL_Menu_Clone_Read, CloneRead);
  table.Set(CL_Menu_Clone_Write, CloneWrite);
  table.Set(CL_Menu_Clone_Info, CloneInfo);
  table.Set(CL_Menu_Clone_Verify, CloneVerify);
  table.Set(CL_Model, Model);
  table.Set(CL_Menu_File_Convert, FileConvert);
  table.Set(CL_Help_About, HelpAbout);
  table.Set(CL_Help_Contents, HelpContents);
  table.SetRange(CL_Menu_Debug_Compare, CL_Menu_Debug_EeWindow, MakerTool);
  table.Set(CL_PMenu_Help, PopupHelp);
  table.Set(CallSheet, OpenSheet);
}
