#pragma once

// A command for tests: a fixed id and English name, and a body given as a
// function (the default succeeds).

#include <COrvexCommand.h>
#include <COrvexCommandContext.h>

#include <functional>
#include <string>
#include <utility>

namespace host_test {

class TestCommand : public COrvexCommand {
 public:
  using Body = std::function<COrvexCommand::result(const COrvexCommandContext&)>;
  TestCommand(const GUID& id, const wchar_t* english_name, Body body = nullptr,
              const wchar_t* local_name = nullptr)
      : m_id(id),
        m_name(english_name),
        m_local(local_name != nullptr ? local_name : english_name),
        m_body(std::move(body)) {}
  GUID CommandGuid() override { return m_id; }
  const wchar_t* EnglishCommandName() override { return m_name.c_str(); }
  const wchar_t* LocalCommandName() override { return m_local.c_str(); }
  result Run(const COrvexCommandContext& context) override {
    return m_body ? m_body(context) : success;
  }

 private:
  GUID m_id;
  std::wstring m_name;
  std::wstring m_local;
  Body m_body;
};

}  // namespace host_test
