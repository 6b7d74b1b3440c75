#pragma once

// The host's list of commands, in registration order. Names are matched
// without regard to case; a later command with a name already taken is still
// listed but its name finds the first one.

#include <win32/OrvexExport.h>
#include <windows.h>

#include <vector>

class COrvexCommand;
class COrvexPlugIn;

class ORVEX_EXPORT COrvexCommandManager {
 public:
  COrvexCommandManager();
  ~COrvexCommandManager();
  COrvexCommandManager(const COrvexCommandManager&) = delete;
  COrvexCommandManager& operator=(const COrvexCommandManager&) = delete;

  // Null when no command has the id.
  COrvexCommand* LookupCommand(const GUID& command_id) const;
  COrvexCommand* LookupEnglishCommandName(const wchar_t* english_name) const;
  COrvexCommand* LookupLocalCommandName(const wchar_t* local_name) const;

  // Every command (test commands too), in registration order.
  int CommandCount() const { return static_cast<int>(m_commands.size()); }
  COrvexCommand* Command(int index) const;
  // The ordinary commands and the test commands, each in registration order.
  std::vector<COrvexCommand*> Commands(bool test_commands) const;
  // The commands of one plug-in (null: the host's own).
  std::vector<COrvexCommand*> CommandsOf(const COrvexPlugIn* plugin) const;

 private:
  friend class COrvexCommand;
  friend class COrvexPlugInManager;
  void Add(COrvexCommand* command);
  void Remove(COrvexCommand* command);
  // Drops the plug-in's commands (it unloads); the objects stay.
  void DropCommandsOf(const COrvexPlugIn* plugin);
  std::vector<COrvexCommand*> m_commands;
};
