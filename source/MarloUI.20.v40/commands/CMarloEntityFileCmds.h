#pragma once

// MarloSaveEntityToFile and MarloLoadEntityFromFile: the animation of picked
// entities written to and read from an entity export file (the core's format,
// XML root "marlo_export"). The animation manager runs the same steps for
// entities it already holds through the command objects (TheSaveEntityToFileCmd,
// TheLoadEntityFromFileCmd) and RunForEntities.
//
// Results are the host's: 0 done, 1 cancelled, 2 nothing entered at the file
// prompt, 3 failed. Every failure is reported on the command line before
// anything is read or written, or at the first entity the core refuses
// (those before it stay saved or loaded).

#include <XG_SimpleArray.h>
#include <windows.h>

#include "commands/CMarloEntityCommand.h"
#include "commands/CMarloLiveCommand.h"

namespace Marlo2SDK {
class CMarloEntity;
}

class CMarloSaveEntityToFileCmd : public CMarloEntityCommand,
                                  public CMarloLiveCommand<CMarloSaveEntityToFileCmd> {
 public:
  CMarloSaveEntityToFileCmd();
  ~CMarloSaveEntityToFileCmd() override;

  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloSaveEntityToFile"; }
  // Kind, pick, then RunForEntities. Every picked entity must exist and be
  // animated, and only one may be picked, else nothing is saved (3).
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 11600; }
  CZVKString HelpTopic() override { return L"animation_manager.htm#MarloSaveEntityToFile_command"; }

  // Asks for the file (a dialog when interactive, the file prompt when
  // scripted), checks it and writes the animated entity's animation to it.
  // A file holds one entity: a list with more than one animated entity is
  // refused (3) before the file is asked for, naming the count. A path whose
  // extension is not "xml" (in any case) gets ".xml" appended. The entities
  // stay the caller's.
  result RunForEntities(const COrvexCommandContext& context,
                        const XG_SimpleArray<Marlo2SDK::CMarloEntity*>& entities);
};

class CMarloLoadEntityFromFileCmd : public CMarloEntityCommand,
                                    public CMarloLiveCommand<CMarloLoadEntityFromFileCmd> {
 public:
  CMarloLoadEntityFromFileCmd();
  ~CMarloLoadEntityFromFileCmd() override;

  GUID CommandGuid() override;
  const wchar_t* EnglishCommandName() override { return L"MarloLoadEntityFromFile"; }
  // Kind, pick, then RunForEntities; asks for a refresh of the scene.
  result Execute(const COrvexCommandContext& context) override;
  int LocalNameStringId() override { return 11700; }
  CZVKString HelpTopic() override {
    return L"animation_manager.htm#MarloLoadEntityFromFile_command";
  }

  // Asks for the file as the save does, checks that it is an "xml" file in
  // an existing folder and reads it into each entity in list order. The
  // entities stay the caller's; deleting them commits what was read.
  result RunForEntities(const COrvexCommandContext& context,
                        const XG_SimpleArray<Marlo2SDK::CMarloEntity*>& entities);
};

// The plug-in's command objects; null while none is built.
CMarloSaveEntityToFileCmd* TheSaveEntityToFileCmd();
CMarloLoadEntityFromFileCmd* TheLoadEntityFromFileCmd();
