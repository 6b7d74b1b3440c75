/*
 * Keeps two diagnostic settings and the host commands that change them. The preview limit lives in
 * memory and is set from a prompt. The bad-geometry flag is loaded by its command's constructor,
 * toggled by that command and saved by its destructor, so it reads false until
 * RegisterTestCommands has run.
 */
#include "shell/CMarloTestCommands.h"

#include <OrvexSdk.h>

#include "ZVKRegistryKey.h"

namespace {

const wchar_t kProductKey[] = L"Software\\Tarrow\\Marlo\\Version 2.0x64\\";
const wchar_t kNotifyBadGeometryValue[] = L"NotifyBadGeometry";

int g_maxPreviewFps = 0;
bool g_notifyBadGeometry = false;

}  // namespace

void RegisterTestCommands() {
  // In the order the host lists them; each is destroyed when the module
  // unloads.
  static CMarloIKCacheTestCmd ikCache;
  static CMarloTestCrashCmd testCrash;
  static CMarloUserTestCrashCmd userTest;
  static CMarloTestVunoCmd testVuno;
}

int MarloMaxPreviewFps() { return g_maxPreviewFps; }

bool MarloNotifyBadGeometry() { return g_notifyBadGeometry; }

GUID CMarloIKCacheTestCmd::CommandGuid() {
  // {804BBABE-6C77-40C2-B87C-EE9234018252}
  return {0x804BBABE, 0x6C77, 0x40C2, {0xB8, 0x7C, 0xEE, 0x92, 0x34, 0x01, 0x82, 0x52}};
}

COrvexCommand::result CMarloIKCacheTestCmd::Run(const COrvexCommandContext&) {
  return success;
}

GUID CMarloTestCrashCmd::CommandGuid() {
  // {A655F5AA-19CE-4BBC-9DBD-15755EFE8216}
  return {0xA655F5AA, 0x19CE, 0x4BBC, {0x9D, 0xBD, 0x15, 0x75, 0x5E, 0xFE, 0x82, 0x16}};
}

COrvexCommand::result CMarloTestCrashCmd::Run(const COrvexCommandContext&) {
  OrvexApp().Print(L"MarloTestCrash does nothing.\n");
  return success;
}

GUID CMarloUserTestCrashCmd::CommandGuid() {
  // {CBEE9F1A-37FD-4DB0-941C-F1F45CD40C69}
  return {0xCBEE9F1A, 0x37FD, 0x4DB0, {0x94, 0x1C, 0xF1, 0xF4, 0x5C, 0xD4, 0x0C, 0x69}};
}

COrvexCommand::result CMarloUserTestCrashCmd::Run(const COrvexCommandContext&) {
  COrvexGetInteger get;
  get.SetCommandPrompt(L"Max preview FPS");
  // The offered default is fixed: after a limit of 30 was set, the next run still proposes 66.
  get.SetDefaultNumber(66);
  get.SetLowerLimit(1, true);
  if (get.GetNumber() != COrvexGet::number) return cancel;
  // Reached only with a number of at least 1, which leaves 0 to mean that no limit was set.
  g_maxPreviewFps = get.Integer();
  return success;
}

CMarloTestVunoCmd::CMarloTestVunoCmd() : COrvexTestCommand(false, false, nullptr) {
  DWORD value = 0;
  // A failed read leaves the flag false. Any nonzero value turns it on, so a stored 2 is written
  // back as 1.
  if (ZVKRegistryKey::ReadDword(HKEY_CURRENT_USER, kProductKey, kNotifyBadGeometryValue, value))
    g_notifyBadGeometry = value != 0;
}

CMarloTestVunoCmd::~CMarloTestVunoCmd() {
  // The only save: a session that ends without running static destructors keeps the registry's
  // former value.
  ZVKRegistryKey::WriteDword(HKEY_CURRENT_USER, kProductKey, kNotifyBadGeometryValue,
                             g_notifyBadGeometry ? 1 : 0);
}

GUID CMarloTestVunoCmd::CommandGuid() {
  // {5140AB4D-E754-4F25-8691-80EA49D7531E}
  return {0x5140AB4D, 0xE754, 0x4F25, {0x86, 0x91, 0x80, 0xEA, 0x49, 0xD7, 0x53, 0x1E}};
}

COrvexCommand::result CMarloTestVunoCmd::Run(const COrvexCommandContext&) {
  COrvexGetOption get;
  get.SetCommandPrompt(L"Notify bad geometry");
  get.AcceptNothing(true);
  get.AddCommandOptionToggle(COrvexCommandOptionName(L"Notify"), COrvexCommandOptionValue(L"Off"),
                             COrvexCommandOptionValue(L"On"), g_notifyBadGeometry,
                             &g_notifyBadGeometry);
  // There is no loop, so one pick ends the command. Enter also succeeds, with the flag unchanged.
  return get.GetOption() == COrvexGet::cancel ? cancel : success;
}
