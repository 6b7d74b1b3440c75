#include "commands/CMarloEntityFileCmds.h"

#include <COrvexApp.h>
#include <COrvexCommandContext.h>
#include <COrvexGet.h>
#include <XG_wString.h>
#include <afx.h>
#include <mfc/AfxModuleState.h>
#include <mfc/CFileDialog.h>

#include "CMarloEntity.h"
#include "CZVKString.h"
#include "ZVKFiles.h"
#include "shell/CMarloUI.h"

namespace {

using Marlo2SDK::CMarloEntity;
using result = COrvexCommand::result;

// The texts of the two commands, side by side.
struct FileTexts {
  int prompt;
  int browse;
  int filter;
  int emptyPath;
  // "%S" gets the folder.
  int noFolder;
  // Load: the path is no "xml" file ("%S" gets the folder); save: the file
  // title is no valid file name ("%S" gets the title).
  int badFile;
  int refused;
};
constexpr FileTexts kSaveTexts = {11601, 11602, 11603, 11604, 11605, 11606, 11607};
constexpr FileTexts kLoadTexts = {11701, 11702, 11703, 11704, 11705, 11706, 11707};
// Save only: none of the picked entities is animated; some picked entity is
// missing or not animated.
constexpr int kNoneAnimatedText = 11608;
constexpr int kNotAllAnimatedText = 11609;
// Save only: more than one animated entity for the one file ("%d" gets the
// count).
constexpr int kOneEntityPerFileText = 11613;

CZVKString Text(int id) { return MarloUI().LocalizedString(static_cast<UINT>(id)); }

// Messages go out as they are: the texts carry their own line ends.
void PrintText(int id) { OrvexApp().Print(Text(id).AsWide()); }

void PrintFormatted(int id, const wchar_t* argument) {
  CZVKString message;
  message.Format(Text(id).AsWide(), argument);
  OrvexApp().Print(message.AsWide());
}

// The common file dialog over the host's main window; cancel unless it
// closed with OK.
result BrowseForPath(bool open, int filterText, CZVKString& path) {
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  const CZVKString filter = Text(filterText);
  CFileDialog dialog(open ? TRUE : FALSE, L"xml", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     filter.AsWide(), CWnd::FromHandle(OrvexApp().MainWnd()));
  if (dialog.DoModal() != IDOK) return COrvexCommand::cancel;
  path = dialog.GetPathName().GetString();
  return COrvexCommand::success;
}

// The file dialog when interactive; from a script the file prompt, whose
// option opens the dialog. Enter is nothing (2), not cancel.
result AskPath(const COrvexCommandContext& context, bool open, const FileTexts& texts,
               CZVKString& path) {
  if (context.IsInteractive()) return BrowseForPath(open, texts.filter, path);
  COrvexGetString get;
  get.SetCommandPrompt(Text(texts.prompt).AsWide());
  get.AcceptNothing(true);
  const int browse = get.AddCommandOption(CommandOptionName(texts.browse));
  switch (get.GetString()) {
    case COrvexGet::cancel:
      return COrvexCommand::cancel;
    case COrvexGet::nothing:
      return COrvexCommand::nothing;
    case COrvexGet::string:
      path = get.String();
      return COrvexCommand::success;
    case COrvexGet::option:
      if (get.OptionIndex() == browse) return BrowseForPath(open, texts.filter, path);
      return COrvexCommand::failure;
    default:
      return COrvexCommand::failure;
  }
}

// The checks both commands make before anything is read or written: a path,
// in a folder that exists.
bool IsPathInExistingFolder(const CZVKString& path, const FileTexts& texts) {
  if (path.Length() == 0) {
    PrintText(texts.emptyPath);
    return false;
  }
  const CString folder = ZVKGetFolderPart(path.AsWide());
  if (!ZVKIsExistingFolder(folder.GetString())) {
    PrintFormatted(texts.noFolder, folder.GetString());
    return false;
  }
  return true;
}

bool HasXmlExtension(const CZVKString& path) {
  return CZVKString(ZVKGetFileExtension(path.AsWide()).GetString()).EqualsNoCase(L"xml");
}

// Handles of the picked ids, those that give none left out, as the list the
// run takes; the handles go (and commit) with the object.
class PickedEntities {
 public:
  PickedEntities(const XG_SimpleArray<GUID>& ids, int kind)
      : m_handles(CMarloEntityCommand::EntityHandles(ids, kind)) {
    for (const auto& handle : m_handles) m_entities.Append(handle.get());
  }

  const XG_SimpleArray<CMarloEntity*>& Entities() const { return m_entities; }

 private:
  CMarloEntityHandles m_handles;
  XG_SimpleArray<CMarloEntity*> m_entities;
};

}  // namespace

// ---- MarloSaveEntityToFile

CMarloSaveEntityToFileCmd::CMarloSaveEntityToFileCmd() = default;

CMarloSaveEntityToFileCmd::~CMarloSaveEntityToFileCmd() = default;

GUID CMarloSaveEntityToFileCmd::CommandGuid() {
  // {0059F25F-1F5B-4DA4-8DFC-12485AD542A7}
  return {0x0059F25F, 0x1F5B, 0x4DA4, {0x8D, 0xFC, 0x12, 0x48, 0x5A, 0xD5, 0x42, 0xA7}};
}

COrvexCommand::result CMarloSaveEntityToFileCmd::Execute(const COrvexCommandContext& context) {
  int kind = 0;
  XG_SimpleArray<GUID> ids;
  if (!AskKindAndPick(context, false, kind, ids)) return cancel;
  const PickedEntities picked(ids, kind);
  XG_SimpleArray<CMarloEntity*> animated;
  for (int i = 0; i < picked.Entities().Count(); ++i) {
    if (picked.Entities()[i]->IsAnimated()) animated.Append(picked.Entities()[i]);
  }
  if (animated.Count() == 0) {
    PrintText(kNoneAnimatedText);
    return failure;
  }
  // One file for a part of what was picked would look like the whole.
  if (animated.Count() < ids.Count()) {
    PrintText(kNotAllAnimatedText);
    return failure;
  }
  const result saved = RunForEntities(context, animated);
  SetRefreshScene(true);
  return saved;
}

COrvexCommand::result CMarloSaveEntityToFileCmd::RunForEntities(
    const COrvexCommandContext& context, const XG_SimpleArray<CMarloEntity*>& entities) {
  // A file holds one entity's animation: a second written to the same path
  // would replace the first, and the run would look like it saved both.
  int animated = 0;
  for (int i = 0; i < entities.Count(); ++i) {
    if (entities[i]->IsAnimated()) ++animated;
  }
  if (animated > 1) {
    CZVKString message;
    message.Format(Text(kOneEntityPerFileText).AsWide(), animated);
    OrvexApp().Print(message.AsWide());
    return failure;
  }
  CZVKString path;
  const result asked = AskPath(context, false, kSaveTexts, path);
  if (asked != success) return asked;
  if (!IsPathInExistingFolder(path, kSaveTexts)) return failure;
  const CString title = ZVKGetFileTitle(path.AsWide());
  if (!ZVKIsValidFileName(title.GetString())) {
    PrintFormatted(kSaveTexts.badFile, title.GetString());
    return failure;
  }
  if (!HasXmlExtension(path)) path.Append(L".xml");
  // Only animated entities have animation to give; a list without any
  // writes nothing, which must not pass for a saved file.
  for (int i = 0; i < entities.Count(); ++i) {
    if (!entities[i]->IsAnimated()) continue;
    if (!entities[i]->WriteToFile(XG_wString(path.AsWide()))) {
      PrintText(kSaveTexts.refused);
      return failure;
    }
    return success;
  }
  PrintText(kNoneAnimatedText);
  return failure;
}

// ---- MarloLoadEntityFromFile

CMarloLoadEntityFromFileCmd::CMarloLoadEntityFromFileCmd() = default;

CMarloLoadEntityFromFileCmd::~CMarloLoadEntityFromFileCmd() = default;

GUID CMarloLoadEntityFromFileCmd::CommandGuid() {
  // {72559941-6212-45CF-AE29-36F2D9EF6B0B}
  return {0x72559941, 0x6212, 0x45CF, {0xAE, 0x29, 0x36, 0xF2, 0xD9, 0xEF, 0x6B, 0x0B}};
}

COrvexCommand::result CMarloLoadEntityFromFileCmd::Execute(const COrvexCommandContext& context) {
  int kind = 0;
  XG_SimpleArray<GUID> ids;
  if (!AskKindAndPick(context, false, kind, ids)) return cancel;
  result loaded = failure;
  {
    // The handles commit what was read as they go.
    const PickedEntities picked(ids, kind);
    loaded = RunForEntities(context, picked.Entities());
  }
  SetRefreshScene(true);
  return loaded;
}

COrvexCommand::result CMarloLoadEntityFromFileCmd::RunForEntities(
    const COrvexCommandContext& context, const XG_SimpleArray<CMarloEntity*>& entities) {
  CZVKString path;
  const result asked = AskPath(context, true, kLoadTexts, path);
  if (asked != success) return asked;
  if (!IsPathInExistingFolder(path, kLoadTexts)) return failure;
  if (!HasXmlExtension(path)) {
    PrintFormatted(kLoadTexts.badFile, ZVKGetFolderPart(path.AsWide()).GetString());
    return failure;
  }
  for (int i = 0; i < entities.Count(); ++i) {
    if (!entities[i]->ReadFromFile(XG_wString(path.AsWide()))) {
      PrintText(kLoadTexts.refused);
      return failure;
    }
  }
  return success;
}

CMarloSaveEntityToFileCmd* TheSaveEntityToFileCmd() { return CMarloSaveEntityToFileCmd::Live(); }
CMarloLoadEntityFromFileCmd* TheLoadEntityFromFileCmd() {
  return CMarloLoadEntityFromFileCmd::Live();
}
