/*
 * Both functions work through the host's application object: one turns a name into a command and
 * runs it, the other turns a getter's picks back into selected objects.
 */
#include "shared/MarloCommandHelpers.h"

#include <COrvexApp.h>
#include <COrvexCommandManager.h>
#include <COrvexDoc.h>
#include <COrvexGet.h>
#include <COrvexObject.h>

COrvexCommand::result RunCommandByEnglishName(const wchar_t* englishName,
                                             const COrvexCommandContext& context) {
  COrvexApp& app = OrvexApp();
  COrvexCommand* command =
      englishName != nullptr ? app.CommandManager().LookupEnglishCommandName(englishName) : nullptr;
  // A null name fails in the same way as an unknown one.
  if (command == nullptr) return COrvexCommand::failure;
  return app.RunCommand(*command, context);
}

void ReselectGotObjects(const COrvexGetObject& get) {
  COrvexDoc* doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) return;
  for (int i = 0; i < get.ObjectCount(); ++i) {
    const COrvexObject* picked = get.Object(i);
    if (picked == nullptr) continue;
    // Looked up again by id, so a pick that the active document does not hold is skipped.
    if (const COrvexObject* object = doc->LookupObject(picked->ModelObjectId()))
      object->Select(true, true, true, false);
  }
  doc->Redraw();
}
