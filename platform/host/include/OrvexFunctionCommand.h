#pragma once

// The platform's own commands (the host's and the render kit's): a command
// that runs a plain function, made as a global object and so registered when
// the library that holds it loads, and the helpers such bodies share.

#include "COrvexApp.h"
#include "COrvexCommand.h"
#include "COrvexCommandContext.h"
#include "COrvexDoc.h"
#include "COrvexGet.h"

class COrvexFunctionCommand : public COrvexCommand {
 public:
  using Body = result (*)(const COrvexCommandContext&);
  COrvexFunctionCommand(const GUID& id, const wchar_t* english_name, Body body)
      : COrvexCommand(false, false, nullptr, false), m_id(id), m_name(english_name), m_body(body) {}
  GUID CommandGuid() override { return m_id; }
  const wchar_t* EnglishCommandName() override { return m_name; }
  result Run(const COrvexCommandContext& context) override { return m_body(context); }

 private:
  GUID m_id;
  const wchar_t* m_name;
  Body m_body;
};

namespace orvex {

// The command's document, else the active one; says so when there is none.
inline COrvexDoc* DocumentOf(const COrvexCommandContext& context) {
  COrvexDoc* doc = context.Document();
  if (doc == nullptr) doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) OrvexApp().Print(L"There is no document.\n");
  return doc;
}

// A getter's answer other than the one asked for, as the command's result.
inline COrvexCommand::result FromGetter(COrvexGet::result result) {
  return result == COrvexGet::nothing ? COrvexCommand::nothing : COrvexCommand::cancel;
}

}  // namespace orvex
