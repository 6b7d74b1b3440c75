#pragma once

// The host commands a case sees begun, and stand-ins for commands of names
// the host may have no command of.

#include <COrvexCommand.h>
#include <COrvexCommandContext.h>
#include <COrvexEventWatcher.h>

#include <string>
#include <vector>

namespace marloui_testing {

// The host commands begun while the log lives, by English name.
class CommandLog : public COrvexEventWatcher {
 public:
  CommandLog() {
    Register();
    Enable(true);
  }
  void OnBeginCommand(const COrvexCommand& command, const COrvexCommandContext&) override {
    names.emplace_back(command.EnglishCommandName());
  }
  int Runs(const wchar_t* name) const {
    int runs = 0;
    for (const std::wstring& ran : names) runs += ran == name ? 1 : 0;
    return runs;
  }
  bool Ran(const wchar_t* name) const { return Runs(name) > 0; }

  std::vector<std::wstring> names;
};

// A command of a name the host may not have a command of: it only ends.
// Stand-ins alive at once take different tags (their ids differ by it).
class StandInCommand : public COrvexCommand {
 public:
  explicit StandInCommand(const wchar_t* name, unsigned char tag = 0) : m_name(name), m_tag(tag) {}
  GUID CommandGuid() override { return {0x5EEDC0DE, 0x8110, 0x1, {m_tag, 0, 0, 0, 0, 0, 0, 1}}; }
  const wchar_t* EnglishCommandName() override { return m_name; }
  result Run(const COrvexCommandContext&) override { return success; }

 private:
  const wchar_t* m_name;
  unsigned char m_tag;
};

}  // namespace marloui_testing
