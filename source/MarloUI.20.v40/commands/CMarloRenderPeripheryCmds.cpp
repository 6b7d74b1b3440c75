#include "commands/CMarloRenderPeripheryCmds.h"

#include <COrvexApp.h>
#include <win32/Shell.h>

#include "CMarloApp.h"
#include "CZVKString.h"
#include "ZVKRegistryKey.h"
#include "render/CMarloRenderFileCollection.h"
#include "shared/MarloHostLookups.h"
#include "shell/CMarloUI.h"

namespace {

const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t kEncoderProgram[] = L"quellmux";

// The batch timer as requested; the system may give another id, which is
// the one kept.
constexpr UINT_PTR kBatchTimerRequest = 1024;
constexpr UINT kBatchTimerDelay = 100;

// "The video encoder %S cannot be started: %S\n" and its reasons.
constexpr UINT kEncoderNotStartedText = 10401;
constexpr UINT kNoProgramText = 10402;
constexpr UINT kNoFolderText = 10403;
constexpr UINT kAccessDeniedText = 10404;
constexpr UINT kOtherStartErrorText = 10405;
constexpr UINT kNoInstallFolderText = 10406;
constexpr UINT kNoBatchListText = 12102;

UINT_PTR g_batchTimer = 0;

CZVKString Text(UINT id) { return MarloUI().LocalizedString(id); }

CZVKString StartFailure(INT_PTR error) {
  switch (error) {
    case SE_ERR_FNF:
      return Text(kNoProgramText);
    case SE_ERR_PNF:
      return Text(kNoFolderText);
    case SE_ERR_ACCESSDENIED:
      return Text(kAccessDeniedText);
    default: {
      CZVKString reason;
      reason.Format(Text(kOtherStartErrorText).AsWide(), static_cast<int>(error));
      return reason;
    }
  }
}

void PrintEncoderFailure(const CZVKString& program, const CZVKString& reason) {
  CZVKString line;
  line.Format(Text(kEncoderNotStartedText).AsWide(), program.AsWide(), reason.AsWide());
  OrvexApp().Print(line.AsWide());
}

}  // namespace

// ---- MarloRenderFileCollection

GUID CMarloRenderFileCollectionCmd::CommandGuid() {
  // {B98A656A-CC6D-4F40-B088-ADD413404C51}
  return {0xB98A656A, 0xCC6D, 0x4F40, {0xB0, 0x88, 0xAD, 0xD4, 0x13, 0x40, 0x4C, 0x51}};
}

COrvexCommand::result CMarloRenderFileCollectionCmd::Execute(const COrvexCommandContext&) {
  CMarloRenderFileCollection* collection = MarloUI().RenderFileCollection();
  if (collection == nullptr) {
    OrvexApp().Print(Text(kNoBatchListText).AsWide());
    return failure;
  }
  if (!RunRenderFileCollectionDialog(*collection)) return cancel;
  return StartBatchTimer() ? success : failure;
}

bool CMarloRenderFileCollectionCmd::StartBatchTimer() {
  // A later batch replaces a pending one: its timer goes, so one batch
  // follows.
  if (g_batchTimer != 0) KillTimer(nullptr, g_batchTimer);
  g_batchTimer = SetTimer(nullptr, kBatchTimerRequest, kBatchTimerDelay, &OnBatchTimer);
  return g_batchTimer != 0;
}

UINT_PTR CMarloRenderFileCollectionCmd::PendingBatchTimer() { return g_batchTimer; }

void CALLBACK OnBatchTimer(HWND, UINT, UINT_PTR timerId, DWORD) {
  KillTimer(nullptr, timerId);
  // A tick of a replaced timer that was already on its way starts nothing.
  if (timerId != g_batchTimer) return;
  g_batchTimer = 0;
  if (CMarloRenderFileCollection* collection = MarloUI().RenderFileCollection())
    collection->RenderAll();
}

// ---- MarloVideoEncoder

GUID CMarloVideoEncoderCmd::CommandGuid() {
  // {C2E7C6ED-E3E4-46F5-8035-B511179A5E27}
  return {0xC2E7C6ED, 0xE3E4, 0x46F5, {0x80, 0x35, 0xB5, 0x11, 0x17, 0x9A, 0x5E, 0x27}};
}

COrvexCommand::result CMarloVideoEncoderCmd::Execute(const COrvexCommandContext&) {
  CZVKString language;
  language.Format(L"%d", static_cast<int>(Marlo2SDK::MarloApp().LanguageId()));
  CZVKString folder = ReadMachineRegistryString(kProductKey, L"InstallPath");
  folder.TrimRightAny(L"\\/");
  // The encoder shows its texts in the plug-in's language.
  ZVKRegistryKey::WriteString(HKEY_CURRENT_USER, kProductKey, L"LanguageID", language);

  if (folder.Length() == 0) {
    PrintEncoderFailure(kEncoderProgram, Text(kNoInstallFolderText));
    return failure;
  }
  // Started by its path with no command line, so no blank in the install
  // folder can make it another program.
  const CZVKString program = folder + L"/" + kEncoderProgram;
  const HINSTANCE started =
      ShellExecuteW(OrvexApp().MainWnd(), L"open", program.AsWide(), nullptr, nullptr, SW_SHOW);
  const INT_PTR code = reinterpret_cast<INT_PTR>(started);
  if (code <= 32) {
    PrintEncoderFailure(program, StartFailure(code));
    return failure;
  }
  return success;
}
