#pragma once

// The handle of one named view of the active document's named-view table: a
// camera stored by name that can be animated like a view. Its animation is
// entity user data on the stored record's viewport. Named views are found by
// name, so only the document's scene refresh makes these handles, one per
// animated named view, to put its camera at the current tick into the table.
//
// The record's viewport carries the id of the view it was saved from. The
// handle answers for the id made from the name instead (NamedViewId), so that
// it neither meets that view's wrapper in the map (it keeps a wrapper of its
// own) nor shares that view's cached cameras.

#include <windows.h>

#include "CMarloView.h"
#include "CZVKString.h"

class CMarloNamedView : public Marlo2SDK::CMarloView {
 public:
  // Where the named view stood in the table when the handle was made.
  struct NamedViewRecord {
    // Index in the document's named-view table; -1 when absent.
    int index = -1;
    // The named view's own name; empty when absent.
    CZVKString name;
  };

  // The named view of that name in the active document; a temporary viewport
  // when there is none or no document is active.
  explicit CMarloNamedView(const wchar_t* name);
  ~CMarloNamedView() override;
  CMarloNamedView(const CMarloNamedView&) = delete;
  CMarloNamedView& operator=(const CMarloNamedView&) = delete;

  // 3, which has no enumerator of its own.
  eEntityType Type() const override;
  CZVKString TypeString() const override;
  // The kept name.
  CZVKString Name() const override;
  // Never selected.
  bool IsSelected() const override;
  // Stores the camera at the tick into the named-view table.
  void SetCurrentTick(double tick) override;
  // Made from the kept name's text, as the entity cache lists named views;
  // nil for an empty name. Also the handle's entity id.
  virtual GUID NamedViewId() const;

  const NamedViewRecord& Record() const { return m_record; }
  // The id made from a name's text; nil for an empty name or one that has
  // no text form.
  static GUID IdFromName(const wchar_t* name);

  static constexpr int kNamedViewKind = 3;

 private:
  // The id of the active document's named view of that name; nil when there
  // is none.
  static GUID IdOfRecord(const wchar_t* name);

  NamedViewRecord m_record;
};
