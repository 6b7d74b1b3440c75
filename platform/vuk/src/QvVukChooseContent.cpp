/*
 * Asks the user for one of a document's contents of the given kinds and hands back its instance
 * id. The kinds are made unique, the matching contents are gathered from the document's lists and
 * offered by name, and the typed answer is looked up as a name or an id. Contents are gathered
 * once for the question and again for the answer, so no content pointer is used across the wait.
 * instanceId is written only on success.
 */
#include "QvVukChooseContent.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>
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
  // A content of another kind is left out, but its children are still searched.
  if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) found.push_back(&content);
  for (int child = 0; child < content.ChildCount(); ++child)
    Collect(*content.Child(child), kinds, found);
}

// The document's contents of the kinds, in the lists' order. Children may be
// of another kind than their list (a material's texture).
std::vector<CQvVukContent*> Candidates(COrvexDoc& doc, const std::vector<std::wstring>& kinds) {
  std::vector<CQvVukContent*> found;
  for (const wchar_t* list : kContentLists) {
    CQvVukPersistentContentList* contents = QvVukPersistentContentList(doc, list);
    if (contents == nullptr) continue;
    for (int index = 0; index < contents->Count(); ++index)
      Collect(*contents->Content(index), kinds, found);
  }
  return found;
}

bool ReadId(std::wstring text, GUID& id) {
  // UuidFromStringW reads the bare form, so the braces go: 38 characters less 2 leave 36.
  if (text.size() == 38 && text.front() == L'{' && text.back() == L'}') text = text.substr(1, 36);
  return UuidFromStringW(text.data(), &id) == RPC_S_OK;
}

}  // namespace

bool QvVukChooseContent(COrvexDoc& doc, const std::vector<std::wstring>& kinds, GUID& instanceId) {
  if (kinds.empty()) return false;
  std::vector<std::wstring> listed;
  for (const std::wstring& kind : kinds) {
    // Keeps the first of equal kinds: texture, material, texture is asked as "Content (texture,
    // material)".
    if (std::find(listed.begin(), listed.end(), kind) == listed.end()) listed.push_back(kind);
  }
  const std::vector<CQvVukContent*> offered = Candidates(doc, listed);

  orvex::UserQuestion question;
  question.kind = orvex::UserQuestionKind::String;
  question.caption = L"Choose Content";
  question.text = L"Content (";
  for (std::size_t i = 0; i < listed.size(); ++i)
    question.text += (i > 0 ? L", " : L"") + listed[i];
  question.text += L")";
  for (std::size_t i = 0; i < offered.size(); ++i) {
    const std::wstring name = offered[i]->InstanceName().GetString();
    question.choiceTexts.push_back(name);
    question.text += (i == 0 ? L": " : L", ") + name;
  }
  // Taken before the wait; afterwards only the address of doc is compared until the lookup
  // confirms it.
  const unsigned int serial = doc.RuntimeSerialNumber();
  const orvex::UserTextAnswer answer = orvex::AskUserText(question);
  if (!answer.answered || answer.text.empty()) return false;
  // A pause while the question waited may have closed the document.
  if (OrvexApp().GetDocument(serial) != &doc) return false;

  GUID id{};
  const bool byId = ReadId(answer.text, id);
  // Collected again: the pause may also have changed the contents.
  for (CQvVukContent* content : Candidates(doc, listed)) {
    const bool named =
        orvex::CompareNoCase(content->InstanceName().GetString(), answer.text.c_str()) == 0;
    // The first match in list order wins, so of two contents with the same name the second is
    // reached by its id.
    if (named || (byId && content->InstanceId() == id)) {
      instanceId = content->InstanceId();
      return true;
    }
  }
  return false;
}
