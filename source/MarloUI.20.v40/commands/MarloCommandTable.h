#pragma once

// The UI plug-in's 73 commands, in the order they are built. Each row gives
// the English name, the text id of the local name (whose English text is the
// English name) and how to make the command; rows whose class is not built
// yet make nothing, so the host does not know those names.

#include <COrvexCommand.h>

#include <vector>

#include "commands/CMarloCommand.h"

struct MarloCommandRow {
  const wchar_t* englishName;
  // -1 for the host's test command, which has no local name of its own.
  int textId;
  // Null while the command's class is not built.
  COrvexCommand* (*make)();
};

constexpr int kMarloCommandCount = 73;
// The rows in building order.
const MarloCommandRow* MarloCommandTable();

// Commands of a table: built in the rows' order, destroyed in the reverse
// order. The module keeps one for the plug-in's life.
class CMarloCommands {
 public:
  // The whole table.
  CMarloCommands();
  CMarloCommands(const MarloCommandRow* rows, int count);
  ~CMarloCommands();
  CMarloCommands(const CMarloCommands&) = delete;
  CMarloCommands& operator=(const CMarloCommands&) = delete;

  int Count() const { return static_cast<int>(m_commands.size()); }
  COrvexCommand* Command(int index) const { return m_commands[static_cast<std::size_t>(index)]; }

 private:
  std::vector<COrvexCommand*> m_commands;
};

// "Marlo": does nothing and succeeds, without a refresh. Running it wakes a
// sleeping core, as every product command does.
class CMarloCmd : public CMarloCommand {
 public:
  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"Marlo"; }
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 0; }
};
