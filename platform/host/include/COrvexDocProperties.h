#pragma once

// The document-wide properties the model file keeps: render settings and the
// named views. Changes tell the watchers (document properties changed).

#include <XG_kmfRenderSettings.h>
#include <XG_kmfView.h>
#include <win32/OrvexExport.h>

#include <vector>

class COrvexDoc;

class ORVEX_EXPORT COrvexDocProperties {
 public:
  explicit COrvexDocProperties(COrvexDoc* document = nullptr);
  COrvexDocProperties(const COrvexDocProperties& source);
  // Copies the values; the document binding stays.
  COrvexDocProperties& operator=(const COrvexDocProperties& source);
  ~COrvexDocProperties();

  COrvexDoc* Document() const { return m_document; }

  const XG_kmfRenderSettings& RenderSettings() const { return m_render_settings; }
  void SetRenderSettings(const XG_kmfRenderSettings& settings);

  int NamedViewCount() const { return static_cast<int>(m_named_views.size()); }
  // Null outside the range or for an unknown name (names compare without
  // regard to case).
  const XG_kmfView* NamedView(int index) const;
  const XG_kmfView* NamedView(const wchar_t* name) const;
  int NamedViewIndex(const wchar_t* name) const;
  // Adds a copy (viewport user data included), replacing the record of the
  // same name; returns its index, or -1 for an empty name.
  int AddNamedView(const XG_kmfView& view);
  bool DeleteNamedView(int index);

 private:
  friend class COrvexDocUndo;
  // Before and after a change: undo notes it, the watchers hear of it.
  void Changing();
  void Changed();

  COrvexDoc* m_document;
  XG_kmfRenderSettings m_render_settings;
  std::vector<XG_kmfView> m_named_views;
};
