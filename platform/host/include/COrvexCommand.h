#pragma once

// A host command. Constructing one registers it with the host's command
// manager; destroying it, or unloading the plug-in that owns it, drops it. The
// host runs it through Run and tells the watchers before and after, with the
// result exactly as the run returned it.
//
// The virtual operations keep the host's order. Between Run and DoHelp and
// after DoHelp are the host's hooks for construction history, editing objects,
// command profiles and drawing while a point is picked; their defaults do
// nothing and answer false. This host keeps no construction history and draws
// no command feedback, so it calls none of those; it does keep the profiles of
// plug-in commands (see COrvexProfileContext.h).
//
// A command made while a plug-in file is being loaded belongs to that plug-in
// (so a plug-in's global command objects are its own without naming it); one
// made elsewhere belongs to the plug-in given, or to the host when none is.

#include <XG_wString.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include <vector>

class COrvexCommandContext;
class COrvexHistoryRecord;
class COrvexObject;
class COrvexPlugIn;
class COrvexProfileContext;
class COrvexViewport;
class XG_3dPoint;

class ORVEX_EXPORT COrvexCommand {
 public:
  // The host's command results.
  enum result : int {
    success = 0,
    cancel = 1,
    // Enter at a prompt that accepts nothing.
    nothing = 2,
    failure = 3,
  };

  // transparent: may run inside another command; do_not_repeat: Enter at an
  // empty command line does not run it again; test_command: listed apart from
  // the ordinary commands (COrvexTestCommand sets it).
  explicit COrvexCommand(bool transparent = false, bool do_not_repeat = false,
                         COrvexPlugIn* plugin = nullptr, bool test_command = false);
  virtual ~COrvexCommand();
  COrvexCommand(const COrvexCommand&) = delete;
  COrvexCommand& operator=(const COrvexCommand&) = delete;

  virtual GUID CommandGuid() = 0;
  virtual const wchar_t* EnglishCommandName() = 0;
  const wchar_t* EnglishCommandName() const;
  // The name a person types without '_'; the English name unless overridden.
  virtual const wchar_t* LocalCommandName();
  virtual result Run(const COrvexCommandContext& context) = 0;
  // Rebuilds the command's objects from a history record; false: not done.
  virtual bool ReplayHistory(const COrvexCommandContext& context, const COrvexHistoryRecord& record);
  // The same, also answering the objects it made.
  virtual bool ReplayHistory(const COrvexCommandContext& context, const COrvexHistoryRecord& record,
                             std::vector<const COrvexObject*>& made);
  // Edits the objects as the command would; false: the command cannot.
  virtual bool EditObjects(const COrvexCommandContext& context,
                           std::vector<const COrvexObject*>& objects);
  // Reads and writes the command's remembered settings.
  virtual void LoadProfile(const wchar_t* section, COrvexProfileContext& profile);
  virtual void SaveProfile(const wchar_t* section, COrvexProfileContext& profile);
  // Help for the command; the default has none.
  virtual void DoHelp();
  // Draws the command's feedback while a point is picked.
  virtual void DynamicDraw(HDC hdc, COrvexViewport& viewport, const XG_3dPoint& point);
  // The help page's address; false (out unchanged) when there is none.
  virtual bool ContextHelpURL(XG_wString& url);

  bool IsTransparent() const { return m_transparent; }
  bool IsTestCommand() const { return m_test_command; }
  bool IsRepeatable() const { return !m_do_not_repeat; }
  void EnableRepeat(bool repeat) { m_do_not_repeat = !repeat; }
  // The plug-in that owns the command; null for the host's own.
  COrvexPlugIn* PlugIn() const { return m_plugin; }

 private:
  friend class COrvexCommandManager;
  friend class COrvexPlugInManager;
  bool m_transparent;
  bool m_do_not_repeat;
  bool m_test_command;
  COrvexPlugIn* m_plugin;
};

// A command for support and diagnosis; the host lists it apart.
class ORVEX_EXPORT COrvexTestCommand : public COrvexCommand {
 public:
  explicit COrvexTestCommand(bool transparent = false, bool do_not_repeat = false,
                             COrvexPlugIn* plugin = nullptr);
  ~COrvexTestCommand() override;
};

// A command that runs scripts of other commands; the host treats it as any
// other command.
class ORVEX_EXPORT COrvexScriptCommand : public COrvexCommand {
 public:
  explicit COrvexScriptCommand(bool transparent = false, bool do_not_repeat = false,
                               COrvexPlugIn* plugin = nullptr);
  ~COrvexScriptCommand() override;
};
