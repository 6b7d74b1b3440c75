#pragma once

// Completion of references in an expression ('#Object.Parameter#' and
// '#Object.ConstraintParameter.Target#') as plain state: the edit's text and
// caret, the open list with its items and selection, the anchor (where the
// word of the open list begins), the word lists and the objects that have
// named constraint targets. No window: the expression section feeds it the
// edit's messages and shows what it holds (CMarloKfpExpSection).
//
// At most one list is open; opening one closes the others. Names are
// compared without case everywhere; the first appearance of a name wins.
// Word lists are filled once (the section is rebuilt when the selection
// changes); adding is linear in the number of names, so 10,000 objects cost
// no more than a hash look-up each.

#include <windows.h>

#include <XG_ClassArray.h>
#include <afx.h>

#include <vector>

#include "CZVKString.h"
#include <afxtempl.h>

class CMarloExpressionCompletion {
 public:
  // The lists, by their window ids.
  enum eList : int {
    kNoList = 0,
    kObjectList = 4660,
    kParameterList = 22136,
    kConstraintTargetList = 22153,
  };

  // The parameter words every object has, after the registered ones.
  static constexpr int kBuiltInWordCount = 10;
  static const wchar_t* const kBuiltInWords[kBuiltInWordCount];
  // The parameter word of an object's constraint; last in the parameter list
  // of an object with named targets.
  static const wchar_t kConstraintParameter[];
  static constexpr int kConstraintParameterLength = 19;
  static constexpr UINT kObjectsWithTargetsHashSize = 17;

  // Names the targets of an object's constraints, in constraint order
  // (empty names and repeats are dropped by the caller of it).
  class ITargetSource {
   public:
    virtual ~ITargetSource() = default;
    virtual void AppendTargetNames(const GUID& objectId, XG_ClassArray<CZVKString>& names) = 0;
  };

  // What a message did, for the one showing the state.
  struct CReply {
    // The answer to the edit's message: nonzero drops the key or character.
    LRESULT m_answer = 0;
    // Text() and Caret() are the edit's new content (an accepted item).
    bool m_textChanged = false;
    // Enter with no list open: the expression text is to be applied.
    bool m_applyText = false;
  };

  // targets may be null (no target list ever opens); not owned.
  explicit CMarloExpressionCompletion(ITargetSource* targets = nullptr);
  CMarloExpressionCompletion(const CMarloExpressionCompletion&) = delete;
  CMarloExpressionCompletion& operator=(const CMarloExpressionCompletion&) = delete;

  // ---- Word lists
  void ClearWordLists();
  // Appends a non-empty name not yet listed; true when appended.
  bool AddObjectName(const wchar_t* name);
  // Remembers that the object has named constraint targets.
  void AddObjectWithTargets(const wchar_t* name, const GUID& objectId);
  // Appends the name with its spaces removed, when not yet listed; true when
  // appended.
  bool AddParameterName(const wchar_t* name);
  const XG_ClassArray<CZVKString>& ObjectNames() const { return m_objectNames; }
  const XG_ClassArray<CZVKString>& ParameterNames() const { return m_parameterNames; }
  // False, id untouched, for a name that has no named targets.
  [[nodiscard]] bool FindObjectWithTargets(const wchar_t* name, GUID& objectId) const;

  // ---- The edit's content; set before every message (caret clamped)
  void SetText(const wchar_t* text, int caret);
  const CZVKString& Text() const { return m_text; }
  int Caret() const { return m_caret; }

  // ---- The open list
  eList OpenList() const { return m_open; }
  bool IsOpen() const { return m_open != kNoList; }
  // -1 while no list is open.
  int Anchor() const { return m_anchor; }
  const XG_ClassArray<CZVKString>& Items() const { return m_items; }
  // -1 for none.
  int Selection() const { return m_selection; }
  // An index outside the items selects none (the mouse's hot tracking).
  void SetSelection(int index);
  // Counts every opening and closing, so a view sees when to make its list
  // window again.
  unsigned ListGeneration() const { return m_generation; }

  // Each opens its list at a character position (the anchor) after closing
  // the open one; false, nothing changed, when its word list is empty (or,
  // for targets, the object has none: the open list is closed then).
  bool OpenObjectList(int position);
  bool OpenParameterList(int position);
  bool OpenConstraintTargetList(int position);
  void Close();

  // ---- The edit's messages
  // A key, with the text and caret before the edit handles it.
  CReply OnKeyDown(UINT virtualKey);
  // A character, before the edit handles it: Ctrl+Space shows the
  // completion and is dropped.
  CReply OnCharBefore(wchar_t ch, bool controlHeld);
  // A character the edit handled (text and caret after it).
  CReply OnCharAfter(wchar_t ch);
  // Accepts the selected item of the open list: the item and its separator
  // replace the text from the anchor to the caret, and the next list opens.
  // Nothing (the list stays) without a selection.
  CReply Accept();
  // Opens the list that fits the text before the caret (Ctrl+Space); only
  // while no list is open.
  void ShowCompletion();
  // Selects the first item that begins with the word being typed.
  void SyncSelection();
  // The text before the '.' ending at index dotIndex + 1 ends with
  // "ConstraintParameter".
  bool DotFollowsConstraintParameter(int dotIndex) const;

 private:
  void OpenWith(eList list, int position);
  void OnHashTyped();
  void OnDotTyped();
  // The first item beginning with word (without case); -1 for none.
  int FirstItemBeginningWith(const wchar_t* word, int length) const;
  // The object named between the last '#' and the last '.' before index end.
  CZVKString ObjectNameBefore(int end) const;
  bool HashCountIsOdd() const;

  // The indices of a list's names by their hash without case: the "not yet
  // listed" test in constant time, with no text made per name.
  class CNameIndex {
   public:
    void Clear();
    // Appends the name to the list unless it holds it (without case); true
    // when appended.
    bool Add(XG_ClassArray<CZVKString>& names, const wchar_t* name, int length);

   private:
    void Grow(const XG_ClassArray<CZVKString>& names);
    // Open addressing; -1 marks a free slot. At most half full.
    std::vector<int> m_slots;
  };

  ITargetSource* m_targets = nullptr;
  XG_ClassArray<CZVKString> m_objectNames;
  XG_ClassArray<CZVKString> m_parameterNames;
  CNameIndex m_objectIndex;
  CNameIndex m_parameterIndex;
  CMap<CString, LPCWSTR, GUID, const GUID&> m_objectsWithTargets;

  CZVKString m_text;
  int m_caret = 0;
  eList m_open = kNoList;
  int m_anchor = -1;
  XG_ClassArray<CZVKString> m_items;
  int m_selection = -1;
  unsigned m_generation = 0;
};
