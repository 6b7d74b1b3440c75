#include "QvVukChooseContent.h"

#include <win32/Guid.h>
#include <win32/Text.h>
#include <win32/UserInput.h>

#include <algorithm>

#include "CQvVukContent.h"
#include "CQvVukPersistentContentList.h"

namespace {

const wchar_t* const kContentLists[] = {L"material", L"environment", L"texture"};

// The content and its children, depth first, when of a listed kind.
void Collect(CQvVukContent& content, const std::vector<std::wstring>& kinds,
             std::vector<CQvVukContent*>& found) {
  const std::wstring kind = content.Kind().GetString();
  if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) found.push_back(&content);
  for (int child = 0; child < content.ChildCount(); ++child)
    Collect(*content.Child(child), kinds, found);
}

bool ReadId(std::wstring text, GUID& id) {
  if (text.size() == 38 && text.front() == L'{' && text.back() == L'}')
    text = text.substr(1, 36);
  return UuidFromStringW(text.data(), &id) == RPC_S_OK;
}

}  // namespace

bool QvVukChooseContent(COrvexDoc& doc, const std::vector<std::wstring>& kinds,
                        GUID& instanceId) {
  if (kinds.empty()) return false;
  std::vector<std::wstring> listed;
  for (const std::wstring& kind : kinds) {
    if (std::find(listed.begin(), listed.end(), kind) == listed.end()) listed.push_back(kind);
  }
  // Children may be of another kind than their list (a material's texture).
  std::vector<CQvVukContent*> candidates;
  for (const wchar_t* list : kContentLists) {
    CQvVukPersistentContentList* contents = QvVukPersistentContentList(doc, list);
    if (contents == nullptr) continue;
    for (int index = 0; index < contents->Count(); ++index)
      Collect(*contents->Content(index), listed, candidates);
  }

  orvex::UserQuestion question;
  question.kind = orvex::UserQuestionKind::String;
  question.caption = L"Choose Content";
  question.text = L"Content (";
  for (std::size_t i = 0; i < listed.size(); ++i) question.text += (i > 0 ? L", " : L"") + listed[i];
  question.text += L")";
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::wstring name = candidates[i]->InstanceName().GetString();
    question.choiceTexts.push_back(name);
    question.text += (i == 0 ? L": " : L", ") + name;
  }
  const orvex::UserTextAnswer answer = orvex::AskUserText(question);
  if (!answer.answered || answer.text.empty()) return false;

  GUID id{};
  const bool byId = ReadId(answer.text, id);
  for (CQvVukContent* content : candidates) {
    const bool named =
        orvex::CompareNoCase(content->InstanceName().GetString(), answer.text.c_str()) == 0;
    if (named || (byId && content->InstanceId() == id)) {
      instanceId = content->InstanceId();
      return true;
    }
  }
  return false;
}
