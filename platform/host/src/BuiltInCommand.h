#pragma once

// What the host's own commands share: the command object that runs a plain
// function, and the helpers their bodies use. Each command file makes its
// commands as global objects, registered when the host library loads; the
// numbers in their ids are unique across the files.

#include <string>
#include <vector>

#include "COrvexApp.h"
#include "COrvexCommand.h"
#include "COrvexCommandContext.h"
#include "COrvexDoc.h"
#include "COrvexGet.h"

namespace orvex_host {

using Result = COrvexCommand::result;
using Body = Result (*)(const COrvexCommandContext&);

class BuiltInCommand : public COrvexCommand {
 public:
  BuiltInCommand(unsigned short number, const wchar_t* english_name, Body body)
      : COrvexCommand(false, false, nullptr, false),
        m_id{0x7E3A5C10,
             0x2B4D,
             0x4F61,
             {0x9C, 0x05, 0x31, 0xA8, 0x6D, 0x42, static_cast<unsigned char>(number >> 8),
              static_cast<unsigned char>(number & 0xFF)}},
        m_name(english_name),
        m_body(body) {}
  GUID CommandGuid() override { return m_id; }
  const wchar_t* EnglishCommandName() override { return m_name; }
  result Run(const COrvexCommandContext& context) override { return m_body(context); }

 private:
  GUID m_id;
  const wchar_t* m_name;
  Body m_body;
};

inline void Print(const std::wstring& text) { OrvexApp().Print(text.c_str()); }

// The command's document, else the active one; says so when there is none.
inline COrvexDoc* DocumentOf(const COrvexCommandContext& context) {
  COrvexDoc* doc = context.Document();
  if (doc == nullptr) doc = OrvexApp().ActiveDoc();
  if (doc == nullptr) Print(L"There is no document.\n");
  return doc;
}

// A getter's answer other than the one asked for, as the command's result.
inline Result FromGetter(COrvexGet::result result) {
  return result == COrvexGet::nothing ? COrvexCommand::nothing : COrvexCommand::cancel;
}

// The selected objects, else the ones the user names, until Enter.
inline bool AskObjects(const wchar_t* prompt, std::vector<const COrvexObject*>& objects,
                       Result& result) {
  COrvexGetObject get;
  get.SetCommandPrompt(prompt);
  get.EnablePreSelect(true, true);
  const COrvexGet::result answer = get.GetObjects(1, 0);
  if (answer != COrvexGet::object) {
    result = FromGetter(answer);
    return false;
  }
  for (int i = 0; i < get.ObjectCount(); ++i) objects.push_back(get.Object(i));
  return true;
}

}  // namespace orvex_host
