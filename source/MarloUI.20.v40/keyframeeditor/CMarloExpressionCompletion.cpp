/*
 * Keeps the state behind completing '#Object.Parameter#' references: which list is open, what it
 * holds, which item is selected and where the typed word begins. The word lists are filled first;
 * then each message needs SetText before it, since the handlers read only the stored text and
 * caret. Typed '#' and '.' characters open or close lists, SyncSelection matches the selection to
 * the typed word, and Accept splices the item into the text and opens the list that follows. The
 * lists pass through Close and OpenWith, which keep list, anchor, selection and generation in
 * step.
 */
#include "keyframeeditor/CMarloExpressionCompletion.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <unordered_set>

namespace {

std::wstring LowerKey(const wchar_t* text, int length) {
  std::wstring key(text, static_cast<std::size_t>(length));
  for (wchar_t& c : key) c = static_cast<wchar_t>(std::towlower(c));
  return key;
}

// A length of 0 matches every item, so an empty typed word selects the first item of a list.
bool BeginsWithNoCase(const CZVKString& item, const wchar_t* word, int length) {
  if (item.Length() < length) return false;
  const wchar_t* text = item.AsWide();
  for (int i = 0; i < length; ++i)
    if (std::towlower(text[i]) != std::towlower(word[i])) return false;
  return true;
}

// The last index of c in [0, end) of the text; -1 for none.
int LastIndexBefore(const CZVKString& text, wchar_t c, int end) {
  // The end is exclusive and cut to the text length, so an end past the text is allowed.
  for (int i = std::min(end, text.Length()) - 1; i >= 0; --i)
    if (text.GetAt(i) == c) return i;
  return -1;
}

// FNV-1a over the lower-case characters.
std::size_t HashNoCase(const wchar_t* text, int length) {
  // Hashing must fold case exactly as BeginsWithNoCase does; otherwise equal names would start at
  // different slots and be listed twice.
  std::size_t hash = 14695981039346656037ull;
  for (int i = 0; i < length; ++i) {
    hash ^= static_cast<std::size_t>(std::towlower(text[i]));
    hash *= 1099511628211ull;
  }
  return hash;
}

bool EqualNoCase(const CZVKString& listed, const wchar_t* text, int length) {
  return listed.Length() == length && BeginsWithNoCase(listed, text, length);
}

}  // namespace

const wchar_t* const CMarloExpressionCompletion::kBuiltInWords[kBuiltInWordCount] = {
    L"WorldX",      L"WorldY",      L"WorldZ",       L"TravelDistance", L"WorldAngleX",
    L"WorldAngleY", L"WorldAngleZ", L"ObjectAngleX", L"ObjectAngleY",   L"ObjectAngleZ",
};
const wchar_t CMarloExpressionCompletion::kConstraintParameter[] = L"ConstraintParameter";

CMarloExpressionCompletion::CMarloExpressionCompletion(ITargetSource* targets)
    : m_targets(targets) {
  // MFC lets the bucket count be set only while the map is empty, so this comes before any SetAt.
  m_objectsWithTargets.InitHashTable(kObjectsWithTargetsHashSize);
}

// ---- Word lists

void CMarloExpressionCompletion::CNameIndex::Clear() {
  // The slots stay: the lists are built again to about the same size.
  std::fill(m_slots.begin(), m_slots.end(), -1);
}

bool CMarloExpressionCompletion::CNameIndex::Add(XG_ClassArray<CZVKString>& names,
                                                 const wchar_t* name, int length) {
  // Growing first keeps at least half the slots free, so the probe below ends at a free slot or a
  // match. With 64 slots the 33rd name asks for (32 + 1) * 2 = 66 and doubles the table. The first
  // call finds no slots at all and gets 64.
  if (static_cast<std::size_t>(names.Count() + 1) * 2 > m_slots.size()) Grow(names);
  const std::size_t mask = m_slots.size() - 1;
  for (std::size_t slot = HashNoCase(name, length) & mask;; slot = (slot + 1) & mask) {
    const int index = m_slots[slot];
    if (index < 0) {
      // The slot takes the count before the append, which is the index the new name is about to
      // get.
      m_slots[slot] = names.Count();
      names.Append(CZVKString(name, length));
      return true;
    }
    if (EqualNoCase(names[index], name, length)) return false;
  }
}

void CMarloExpressionCompletion::CNameIndex::Grow(const XG_ClassArray<CZVKString>& names) {
  // Sizes start at 64 and only double, so they stay powers of two, which the masks here and in Add
  // rely on.
  std::size_t size = std::max<std::size_t>(m_slots.size() * 2, 64);
  while (size < static_cast<std::size_t>(names.Count() + 1) * 2) size *= 2;
  m_slots.assign(size, -1);
  const std::size_t mask = size - 1;
  // The slot of a name depends on the mask, so all names are placed again. The listed names
  // already differ, so only a free slot is looked for.
  for (int i = 0; i < names.Count(); ++i) {
    std::size_t slot = HashNoCase(names[i].AsWide(), names[i].Length()) & mask;
    while (m_slots[slot] >= 0) slot = (slot + 1) & mask;
    m_slots[slot] = i;
  }
}

void CMarloExpressionCompletion::ClearWordLists() {
  Close();
  m_objectNames.Empty();
  m_parameterNames.Empty();
  // The indices hold positions in the name lists, so both must be cleared together; a leftover
  // slot would point into an emptied list.
  m_objectIndex.Clear();
  m_parameterIndex.Clear();
  m_objectsWithTargets.RemoveAll();
}

bool CMarloExpressionCompletion::AddObjectName(const wchar_t* name) {
  const int length = name != nullptr ? static_cast<int>(std::wcslen(name)) : 0;
  if (length == 0) return false;
  return m_objectIndex.Add(m_objectNames, name, length);
}

void CMarloExpressionCompletion::AddObjectWithTargets(const wchar_t* name, const GUID& objectId) {
  if (name == nullptr || *name == L'\0') return;
  // Keyed by the lower-case name: a reference typed in another case names
  // the same object.
  const std::wstring key = LowerKey(name, static_cast<int>(std::wcslen(name)));
  m_objectsWithTargets.SetAt(key.c_str(), objectId);
}

bool CMarloExpressionCompletion::AddParameterName(const wchar_t* name) {
  CZVKString word(name);
  // "Focal Length" is listed as "FocalLength"; a name of spaces alone is refused by the next test.
  word.Remove(L' ');
  if (word.Length() == 0) return false;
  return m_parameterIndex.Add(m_parameterNames, word.AsWide(), word.Length());
}

bool CMarloExpressionCompletion::FindObjectWithTargets(const wchar_t* name, GUID& objectId) const {
  if (name == nullptr || *name == L'\0') return false;
  const std::wstring key = LowerKey(name, static_cast<int>(std::wcslen(name)));
  return m_objectsWithTargets.Lookup(key.c_str(), objectId) != FALSE;
}

// ---- Content and list

void CMarloExpressionCompletion::SetText(const wchar_t* text, int caret) {
  m_text = text != nullptr ? text : L"";
  // The methods below index the text up to the caret without further checks, so it must lie within
  // 0 and the length.
  m_caret = std::clamp(caret, 0, m_text.Length());
}

void CMarloExpressionCompletion::SetSelection(int index) {
  m_selection = (index >= 0 && index < m_items.Count()) ? index : -1;
}

void CMarloExpressionCompletion::Close() {
  // Closing when nothing is open leaves the generation alone. Opening one list over another raises
  // it twice, once here and once in OpenWith.
  if (m_open == kNoList) return;
  m_open = kNoList;
  m_anchor = -1;
  m_items.Empty();
  m_selection = -1;
  ++m_generation;
}

// Callers fill m_items after Close and before this call, because Close empties them.
void CMarloExpressionCompletion::OpenWith(eList list, int position) {
  m_open = list;
  m_anchor = position;
  m_selection = -1;
  ++m_generation;
}

bool CMarloExpressionCompletion::OpenObjectList(int position) {
  // Tested before Close, so a failed call leaves the list that is open untouched.
  if (m_objectNames.IsEmpty()) return false;
  Close();
  m_items = m_objectNames;
  OpenWith(kObjectList, position);
  return true;
}

bool CMarloExpressionCompletion::OpenParameterList(int position) {
  if (m_parameterNames.IsEmpty()) return false;
  Close();
  m_items = m_parameterNames;
  for (const wchar_t* word : kBuiltInWords) m_items.Append(CZVKString(word));
  // The object of the reference: the word before the '.' that precedes the
  // position.
  const int dot = LastIndexBefore(m_text, L'.', position);
  GUID id{};
  if (dot >= 0 && FindObjectWithTargets(ObjectNameBefore(dot + 1).AsWide(), id))
    m_items.Append(CZVKString(kConstraintParameter));
  OpenWith(kParameterList, position);
  return true;
}

bool CMarloExpressionCompletion::OpenConstraintTargetList(int position) {
  // Closing comes before the tests, so on failure no list is left open. It also empties m_items,
  // which the loop below appends to directly.
  Close();
  // position follows "ConstraintParameter."; the object's reference ends
  // with the '.' before that word.
  const int wordStart = position - 1 - kConstraintParameterLength;
  // In "#Box.ConstraintParameter." the position is 25, so the word starts at 25 - 1 - 19 = 5 and
  // the '.' at index 4 ends the object's name. A start of 0 or less leaves no room for that '.'.
  if (wordStart <= 0 || m_targets == nullptr) return false;
  GUID id{};
  if (!FindObjectWithTargets(ObjectNameBefore(wordStart).AsWide(), id)) return false;
  XG_ClassArray<CZVKString> names;
  m_targets->AppendTargetNames(id, names);
  std::unordered_set<std::wstring> seen;
  for (int i = 0; i < names.Count(); ++i) {
    const CZVKString& name = names[i];
    if (name.Length() == 0) continue;
    // The first spelling of a target name is kept; later ones differing only in case are dropped.
    if (seen.insert(LowerKey(name.AsWide(), name.Length())).second) m_items.Append(name);
  }
  if (m_items.IsEmpty()) return false;
  OpenWith(kConstraintTargetList, position);
  return true;
}

CZVKString CMarloExpressionCompletion::ObjectNameBefore(int end) const {
  // For "#Box." with end 5 the '.' is at 4 and the '#' at 0, giving the 3 characters "Box".
  // Searching back to the '#' keeps a '.' inside an object name. Without a '#' the name starts at
  // index 0.
  const int dot = LastIndexBefore(m_text, L'.', end);
  if (dot < 0) return CZVKString();
  const int hash = LastIndexBefore(m_text, L'#', dot);
  return CZVKString(m_text.PointerAt(hash + 1), dot - hash - 1);
}

bool CMarloExpressionCompletion::DotFollowsConstraintParameter(int dotIndex) const {
  // Nothing before index 0 is read: a dot too early follows no word.
  if (dotIndex < kConstraintParameterLength || dotIndex >= m_text.Length() ||
      m_text.GetAt(dotIndex) != L'.')
    return false;
  return BeginsWithNoCase(CZVKString(m_text.PointerAt(dotIndex - kConstraintParameterLength),
                                     kConstraintParameterLength),
                          kConstraintParameter, kConstraintParameterLength);
}

// Each reference takes a pair of '#', so an odd count over the whole text means one is still
// unfinished.
bool CMarloExpressionCompletion::HashCountIsOdd() const { return m_text.Count(L'#') % 2 == 1; }

int CMarloExpressionCompletion::FirstItemBeginningWith(const wchar_t* word, int length) const {
  for (int i = 0; i < m_items.Count(); ++i)
    if (BeginsWithNoCase(m_items[i], word, length)) return i;
  return -1;
}

void CMarloExpressionCompletion::SyncSelection() {
  if (!IsOpen()) return;
  const wchar_t separator = m_open == kObjectList ? L'#' : L'.';
  // With "#Box.Wo" and the caret at 7, the word starts at 5 and "Wo" is looked up. No match gives
  // -1, and Accept then does nothing.
  const int start = LastIndexBefore(m_text, separator, m_caret) + 1;
  m_selection = FirstItemBeginningWith(m_text.PointerAt(start), m_caret - start);
}

// ---- Messages

CMarloExpressionCompletion::CReply CMarloExpressionCompletion::OnKeyDown(UINT virtualKey) {
  CReply reply;
  // The key has not reached the edit yet: a caret at the anchor means Backspace or Left is about
  // to step over the separator, out of the word being completed.
  const bool atOrBeforeAnchor = IsOpen() && m_caret <= m_anchor;
  switch (virtualKey) {
    case VK_BACK:
    case VK_DELETE:
      SyncSelection();
      if (atOrBeforeAnchor) Close();
      break;
    case VK_RETURN:
      if (IsOpen()) reply = Accept();
      else reply.m_applyText = true;
      reply.m_answer = 0;
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (atOrBeforeAnchor) Close();
      break;
    case VK_UP:
      if (IsOpen()) {
        // From no selection (-1) both arrows land on item 0. An open list has at least one item,
        // so the upper bound for Down is never negative.
        m_selection = std::max(m_selection - 1, 0);
        reply.m_answer = 1;
      }
      break;
    case VK_DOWN:
      if (IsOpen()) {
        m_selection = std::min(m_selection + 1, m_items.Count() - 1);
        reply.m_answer = 1;
      }
      break;
    default:
      break;
  }
  return reply;
}

CMarloExpressionCompletion::CReply CMarloExpressionCompletion::OnCharBefore(wchar_t ch,
                                                                            bool controlHeld) {
  CReply reply;
  if (ch == L' ' && controlHeld) {
    ShowCompletion();
    // The space is dropped even when no list could be opened.
    reply.m_answer = 1;
  }
  return reply;
}

CMarloExpressionCompletion::CReply CMarloExpressionCompletion::OnCharAfter(wchar_t ch) {
  if (ch == L'#') OnHashTyped();
  else if (ch == L'.') OnDotTyped();
  // Runs after the separator handling, so the selection is taken from the list that is open by
  // then.
  SyncSelection();
  return CReply();
}

void CMarloExpressionCompletion::OnHashTyped() {
  // A '#' while a list is open closes the reference.
  if (IsOpen()) Close();
  else if (HashCountIsOdd()) OpenObjectList(m_caret);
}

void CMarloExpressionCompletion::OnDotTyped() {
  switch (m_open) {
    case kObjectList: {
      // An object name may hold a '.': the list stays while one begins with
      // the word typed so far.
      bool begins = false;
      const wchar_t* word = m_text.PointerAt(m_anchor);
      const int length = m_caret - m_anchor;
      for (int i = 0; i < m_objectNames.Count() && !begins; ++i)
        begins = BeginsWithNoCase(m_objectNames[i], word, length);
      // No object name continues past this '.', so it ends the name. If there are no parameter
      // names the object list stays open.
      if (!begins) OpenParameterList(m_caret);
      break;
    }
    case kParameterList:
      // "ConstraintParameter" typed out in full goes on to its targets, as
      // accepting it from the list does.
      if (m_caret - 1 - m_anchor == kConstraintParameterLength &&
          DotFollowsConstraintParameter(m_caret - 1) &&
          FirstItemBeginningWith(kConstraintParameter, kConstraintParameterLength) >= 0)
        OpenConstraintTargetList(m_caret);
      break;
    case kConstraintTargetList:
      break;
    case kNoList:
      if (HashCountIsOdd()) ShowCompletion();
      break;
  }
}

void CMarloExpressionCompletion::ShowCompletion() {
  const int c = m_caret;
  if (IsOpen() || m_text.Length() == 0 || c <= 0) return;
  const wchar_t before = m_text.GetAt(c - 1);
  if (before == L'#') {
    OpenObjectList(c);
    SyncSelection();
    return;
  }
  // Right after a separator the list opens without the odd '#' test that a partly typed word has
  // to pass.
  if (before == L'.') {
    if (DotFollowsConstraintParameter(c - 1)) OpenConstraintTargetList(c);
    else OpenParameterList(c);
    SyncSelection();
    return;
  }
  if (!HashCountIsOdd()) return;
  // The nearer separator decides the list. In "#Box.Wo" the '.' at 4 follows the '#' at 0, so
  // parameters open at 5 with "Wo" preselected; in "#Bo" the '#' is last, so objects open at 1.
  const int f = LastIndexBefore(m_text, L'.', c);
  const int g = LastIndexBefore(m_text, L'#', c);
  if (f < 0 && g < 0) return;
  bool opened = false;
  int anchor = -1;
  if (f > g) {
    opened = DotFollowsConstraintParameter(f) ? OpenConstraintTargetList(f + 1)
                                              : OpenParameterList(f + 1);
    anchor = f + 1;
  } else {
    opened = OpenObjectList(g + 1);
    anchor = g + 1;
  }
  if (!opened) return;
  m_anchor = anchor;
  m_selection = FirstItemBeginningWith(m_text.PointerAt(anchor), c - anchor);
}

CMarloExpressionCompletion::CReply CMarloExpressionCompletion::Accept() {
  CReply reply;
  if (!IsOpen() || m_selection < 0) return reply;
  const eList list = m_open;
  // Copied, as is the list kind, because Close empties the items and resets both list and
  // selection.
  const CZVKString item = m_items[m_selection];
  const bool constraintWord = list == kParameterList && item.EqualsNoCase(kConstraintParameter);
  // An object or the constraint word leads on to another word, so '.' follows it; other items
  // finish the reference with '#'.
  const wchar_t* separator = (list == kObjectList || constraintWord) ? L"." : L"#";
  const int anchor = std::min(m_anchor, m_text.Length());
  // A caret left of the anchor is raised to it, so the replaced range is never negative.
  const int caret = std::max(m_caret, anchor);
  Close();
  CZVKString text(m_text.AsWide(), anchor);
  text += item;
  text += separator;
  const int newCaret = text.Length();
  // Built apart from m_text, whose tail is still needed here. "#Bo+1" with anchor 1, caret 3 and
  // item "Box" becomes "#Box.+1" with the caret at 5.
  text += m_text.PointerAt(caret);
  m_text = text;
  m_caret = newCaret;
  reply.m_textChanged = true;
  // The new text and caret must be stored first, since the next list finds its object's name in
  // them. That list opens with nothing selected.
  if (list == kObjectList) OpenParameterList(m_caret);
  else if (constraintWord) OpenConstraintTargetList(m_caret);
  return reply;
}
