#pragma once

// The core's test commands for support and diagnosis. The host lists them
// apart from the ordinary commands.

#include <COrvexCommand.h>

// Builds the core's test commands on the first call (later calls do nothing);
// they stay registered with the host until the module unloads. CoreInitialise
// calls it once the core has started.
void RegisterTestCommands();

// Set by "MarloUserTest": the most frames per second the preview plays. Kept
// for the life of the module; 0 until set.
int MarloMaxPreviewFps();
// Set by "MarloTestVuno": a geometry that becomes invalid at a tick is
// reported on the command line. Read from the registry when the command is
// built, written back when the module unloads.
bool MarloNotifyBadGeometry();

// Kept for support scripts that name it: it leaves the IK solution cache as
// it is and succeeds.
class CMarloIKCacheTestCmd : public COrvexTestCommand {
 public:
  CMarloIKCacheTestCmd() : COrvexTestCommand(false, false, nullptr) {}
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"hoseMarloIkCache"; }
  result Run(const COrvexCommandContext& context) override;
};

// Registered because support scripts name it; it does nothing.
class CMarloTestCrashCmd : public COrvexTestCommand {
 public:
  CMarloTestCrashCmd() : COrvexTestCommand(false, false, nullptr) {}
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloTestCrash"; }
  // Says that it does nothing, and succeeds.
  result Run(const COrvexCommandContext& context) override;
};

class CMarloUserTestCrashCmd : public COrvexTestCommand {
 public:
  CMarloUserTestCrashCmd() : COrvexTestCommand(false, false, nullptr) {}
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloUserTest"; }
  // Asks for the preview's frame-rate limit (at least 1, 66 by default);
  // cancel keeps the former value.
  result Run(const COrvexCommandContext& context) override;
};

class CMarloTestVunoCmd : public COrvexTestCommand {
 public:
  // Reads the flag from the registry.
  CMarloTestVunoCmd();
  // Writes the flag back, as 0 or 1.
  ~CMarloTestVunoCmd() override;
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloTestVuno"; }
  // One prompt with the toggle "Notify" bound to the flag: picking it flips
  // the flag at once.
  result Run(const COrvexCommandContext& context) override;
};
