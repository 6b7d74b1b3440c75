#pragma once

// A host command of a name that ends with a given result, as the host's
// grouping commands would. Its id is the family's with the name's first
// letter in it: each test file keeps a family of its own.

#include <COrvexCommand.h>
#include <windows.h>

namespace marloui_testing {

class EndingCommand : public COrvexCommand {
 public:
  EndingCommand(const wchar_t* name, const GUID& family) : m_name(name), m_family(family) {}
  GUID CommandGuid() override {
    GUID id = m_family;
    id.Data4[0] = static_cast<unsigned char>(m_name[0]);
    return id;
  }
  const wchar_t* EnglishCommandName() override { return m_name; }
  result Run(const COrvexCommandContext&) override { return ending; }
  result ending = success;

 private:
  const wchar_t* m_name;
  GUID m_family;
};

}  // namespace marloui_testing
