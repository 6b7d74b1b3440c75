/*
 * Keeps the list of commands and gives commands their default behaviour. A command puts itself on
 * the list when constructed and takes itself off when destroyed, so the list holds plain pointers
 * and owns nothing. Lookups walk it in order of registration and return the first match. A command
 * context remembers its document by serial number and asks the application for it at each use.
 */
#include "COrvexCommand.h"

#include <XG_UUID.h>
#include <win32/Text.h>

#include <algorithm>

#include "COrvexApp.h"
#include "COrvexCommandContext.h"
#include "COrvexCommandManager.h"
#include "COrvexDoc.h"
#include "COrvexPlugInManager.h"

COrvexCommand::COrvexCommand(bool transparent, bool do_not_repeat, COrvexPlugIn* plugin,
                             bool test_command)
    : m_transparent(transparent),
      m_do_not_repeat(do_not_repeat),
      m_test_command(test_command),
      m_plugin(plugin) {
  COrvexApp& app = OrvexApp();
  // The derived part of the command does not exist yet, so its overrides cannot be called here.
  // Adding stores just the pointer; ids and names are asked for at lookup.
  app.CommandManager().Add(this);
  COrvexPlugInManager& plugins = app.PlugInManager();
  // A command that names no plug-in while a plug-in file is loading is also put on a waiting list.
  // One that names its plug-in, or is built at another time, is not.
  if (plugin == nullptr && plugins.IsLoadingFile())
    plugins.m_commands_while_loading.push_back(this);
}

COrvexCommand::~COrvexCommand() {
  COrvexApp& app = OrvexApp();
  // The command may be on both lists, and a pointer left on either would dangle. Removing one that
  // is not there does nothing, so it does not matter which lists it was on.
  app.CommandManager().Remove(this);
  auto& pending = app.PlugInManager().m_commands_while_loading;
  pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
}

const wchar_t* COrvexCommand::EnglishCommandName() const {
  // The cast selects the non-const overload; without it this function would call itself without
  // end.
  return const_cast<COrvexCommand*>(this)->EnglishCommandName();
}

// A command without a translated name is found by its English name in the local lookup too.
const wchar_t* COrvexCommand::LocalCommandName() { return EnglishCommandName(); }

bool COrvexCommand::ReplayHistory(const COrvexCommandContext&, const COrvexHistoryRecord&) {
  return false;
}

bool COrvexCommand::ReplayHistory(const COrvexCommandContext&, const COrvexHistoryRecord&,
                                  std::vector<const COrvexObject*>&) {
  return false;
}

bool COrvexCommand::EditObjects(const COrvexCommandContext&, std::vector<const COrvexObject*>&) {
  return false;
}

void COrvexCommand::LoadProfile(const wchar_t*, COrvexProfileContext&) {}

void COrvexCommand::SaveProfile(const wchar_t*, COrvexProfileContext&) {}

void COrvexCommand::DoHelp() {}

void COrvexCommand::DynamicDraw(HDC, COrvexViewport&, const XG_3dPoint&) {}

bool COrvexCommand::ContextHelpURL(XG_wString&) { return false; }

COrvexTestCommand::COrvexTestCommand(bool transparent, bool do_not_repeat, COrvexPlugIn* plugin)
    : COrvexCommand(transparent, do_not_repeat, plugin, true) {}

COrvexTestCommand::~COrvexTestCommand() = default;

COrvexScriptCommand::COrvexScriptCommand(bool transparent, bool do_not_repeat, COrvexPlugIn* plugin)
    : COrvexCommand(transparent, do_not_repeat, plugin, false) {}

COrvexScriptCommand::~COrvexScriptCommand() = default;

COrvexCommandContext::COrvexCommandContext(const COrvexDoc* document, COMMAND_STYLE style)
    : m_style(style), m_doc_serial(document != nullptr ? document->RuntimeSerialNumber() : 0) {}

COrvexDoc* COrvexCommandContext::Document() const {
  // A context that outlives its document yields null once the document is off the application's
  // list, where a stored pointer would dangle.
  return m_doc_serial != 0 ? OrvexApp().GetDocument(m_doc_serial) : nullptr;
}

// ---- COrvexCommandManager

COrvexCommandManager::COrvexCommandManager() = default;
COrvexCommandManager::~COrvexCommandManager() = default;

COrvexCommand* COrvexCommandManager::LookupCommand(const GUID& command_id) const {
  if (XG_UuidIsNil(command_id)) return nullptr;
  for (COrvexCommand* command : m_commands) {
    if (command->CommandGuid() == command_id) return command;
  }
  return nullptr;
}

COrvexCommand* COrvexCommandManager::LookupEnglishCommandName(const wchar_t* english_name) const {
  if (english_name == nullptr || *english_name == 0) return nullptr;
  for (COrvexCommand* command : m_commands) {
    // The const pointer picks the const overload of the name function.
    const COrvexCommand* named = command;
    if (orvex::CompareNoCase(named->EnglishCommandName(), english_name) == 0) return command;
  }
  return nullptr;
}

COrvexCommand* COrvexCommandManager::LookupLocalCommandName(const wchar_t* local_name) const {
  if (local_name == nullptr || *local_name == 0) return nullptr;
  for (COrvexCommand* command : m_commands) {
    const wchar_t* name = command->LocalCommandName();
    if (name != nullptr && orvex::CompareNoCase(name, local_name) == 0) return command;
  }
  return nullptr;
}

COrvexCommand* COrvexCommandManager::Command(int index) const {
  if (index < 0 || index >= CommandCount()) return nullptr;
  return m_commands[static_cast<std::size_t>(index)];
}

std::vector<COrvexCommand*> COrvexCommandManager::Commands(bool test_commands) const {
  std::vector<COrvexCommand*> found;
  for (COrvexCommand* command : m_commands) {
    // The flag selects one kind, not both: false gives the ordinary commands without the test
    // commands.
    if (command->IsTestCommand() == test_commands) found.push_back(command);
  }
  return found;
}

// Null is a valid question here and gives the commands that have no plug-in.
std::vector<COrvexCommand*> COrvexCommandManager::CommandsOf(const COrvexPlugIn* plugin) const {
  std::vector<COrvexCommand*> found;
  for (COrvexCommand* command : m_commands) {
    if (command->PlugIn() == plugin) found.push_back(command);
  }
  return found;
}

void COrvexCommandManager::Add(COrvexCommand* command) {
  // A command already listed keeps its place, so it appears once in counts and listings.
  if (std::find(m_commands.begin(), m_commands.end(), command) == m_commands.end()) {
    m_commands.push_back(command);
  }
}

void COrvexCommandManager::Remove(COrvexCommand* command) {
  m_commands.erase(std::remove(m_commands.begin(), m_commands.end(), command), m_commands.end());
}

// Takes a plug-in's commands off the list without deleting them; their destructors may still run
// later and then find nothing to remove. Null is refused, since it would match every command that
// has no plug-in.
void COrvexCommandManager::DropCommandsOf(const COrvexPlugIn* plugin) {
  if (plugin == nullptr) return;
  m_commands.erase(std::remove_if(m_commands.begin(), m_commands.end(),
                                  [plugin](COrvexCommand* c) { return c->PlugIn() == plugin; }),
                   m_commands.end());
}
