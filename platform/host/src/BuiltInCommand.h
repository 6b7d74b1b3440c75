#pragma once

// What the host's own commands share: the function command with the host's
// ids, and the helpers their bodies use. Each command file makes its commands
// as global objects, registered when the host library loads; the numbers in
// their ids are unique across the files.

#include <string>
#include <vector>

#include "OrvexFunctionCommand.h"

namespace orvex_host {

using Result = COrvexCommand::result;
using Body = COrvexFunctionCommand::Body;
using orvex::DocumentOf;
using orvex::FromGetter;

// Its id is the host's own, with the number in the last two bytes.
class BuiltInCommand : public COrvexFunctionCommand {
 public:
  BuiltInCommand(unsigned short number, const wchar_t* english_name, Body body)
      : COrvexFunctionCommand(
            {0x7E3A5C10,
             0x2B4D,
             0x4F61,
             {0x9C, 0x05, 0x31, 0xA8, 0x6D, 0x42, static_cast<unsigned char>(number >> 8),
              static_cast<unsigned char>(number & 0xFF)}},
            english_name, body) {}
};

inline void Print(const std::wstring& text) { OrvexApp().Print(text.c_str()); }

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
