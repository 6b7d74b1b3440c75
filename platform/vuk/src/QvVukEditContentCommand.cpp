// The kit's command that opens the content editor: EditRenderContent <name>.

#include <afx.h>

#include <COrvexApp.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <OrvexFunctionCommand.h>

#include <string>

#include "CQvVukContent.h"
#include "CQvVukPersistentContentList.h"
#include "QvVukContentEditor.h"

namespace {

// The document's content (children included) of that name, without regard to
// case, in the order materials, environments, textures; null when none.
CQvVukContent* FindByName(const CQvVukContent& content, const wchar_t* name) {
  // A content is tested before its children, and the first match ends the search. The const is
  // cast away because the walk only reads, while the caller needs a content it can edit.
  if (content.InstanceName().CompareNoCase(name) == 0) return const_cast<CQvVukContent*>(&content);
  for (int i = 0; i < content.ChildCount(); ++i)
    if (CQvVukContent* found = FindByName(*content.Child(i), name)) return found;
  return nullptr;
}

CQvVukContent* FindByName(COrvexDoc& doc, const wchar_t* name) {
  // Each kind is searched with all its children before the next. If a material has a child texture
  // "Wood" and there is also a top-level texture "wood", the name WOOD finds the child.
  for (const wchar_t* kind : {L"material", L"environment", L"texture"}) {
    CQvVukPersistentContentList* list = QvVukPersistentContentList(doc, kind);
    for (int i = 0; list != nullptr && i < list->Count(); ++i)
      if (CQvVukContent* found = FindByName(*list->Content(i), name)) return found;
  }
  return nullptr;
}

COrvexCommand::result RunEditRenderContent(const COrvexCommandContext& context) {
  COrvexDoc* doc = orvex::DocumentOf(context);
  if (doc == nullptr) return COrvexCommand::failure;
  COrvexGetString get;
  get.SetCommandPrompt(L"Name of the render content to edit");
  const COrvexGet::result answer = get.GetString();
  // An answer of nothing is passed on as such; any other answer that is not a string counts as
  // cancel.
  if (answer == COrvexGet::nothing) return COrvexCommand::nothing;
  if (answer != COrvexGet::string) return COrvexCommand::cancel;
  const std::wstring name = get.String();
  // An empty name is not searched for, since it would match a content whose own name is empty.
  CQvVukContent* content = name.empty() ? nullptr : FindByName(*doc, name.c_str());
  if (content == nullptr) {
    OrvexApp().Print((L"No render content is called \"" + name + L"\".\n").c_str());
    return COrvexCommand::failure;
  }
  // A null result means that no editor opened, which is reported and makes the command fail.
  if (QvVukEditContent(*content) == nullptr) {
    OrvexApp().Print((L"The editor of \"" + name + L"\" could not be opened.\n").c_str());
    return COrvexCommand::failure;
  }
  return COrvexCommand::success;
}

// {3F6B2C41-8D17-4A5E-B290-6C1E74D30A58}
COrvexFunctionCommand g_editRenderContent(
    {0x3F6B2C41, 0x8D17, 0x4A5E, {0xB2, 0x90, 0x6C, 0x1E, 0x74, 0xD3, 0x0A, 0x58}},
    L"EditRenderContent", RunEditRenderContent);

}  // namespace
