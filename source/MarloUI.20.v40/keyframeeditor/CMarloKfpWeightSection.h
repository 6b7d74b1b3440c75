#pragma once

// The keyframe editor's weight section: one integer edit with the weighting
// (0 to 255) of the keyframe parameters the editor has selected.
//
// The parameters it addresses: for each record, each entity of it (entities
// without a handle are skipped), the entity's keyframe at each of the
// record's ticks (skipped when none), and that keyframe's parameter of each
// built-in, then each registered property of the record (skipped when none).
//
// - Shown: the common weighting, the undefined state when they differ, and
//   100 in a disabled edit when there is no parameter at all.
// - A committed edit writes its value to every addressed parameter, in one
//   undo record (UI text 8300); the commits carry source of change 16 so
//   that the editor does not rebuild for its own change. While the edit is
//   undefined nothing is written and a typed operation ("+=5") flashes: the
//   section does not apply operations per parameter.
// - Defaults (header button): every weighting becomes 100.
// The editor rebuilds its sections when its selection changes, so the
// section never re-reads the selection on its own (UpdateFromSelection keeps
// the base's empty default).

#include <afx.h>
#include <windows.h>

#include "controls/CMarloNumberEdits.h"
#include "keyframeeditor/CMarloKeyframeEditorData.h"
#include "panels/CMarloExpandingSection.h"

class CMarloKfpWeightSection : public CMarloExpandingSection {
  DECLARE_DYNAMIC(CMarloKfpWeightSection)

 public:
  static constexpr UINT kTemplateId = 14116;
  static constexpr int kLabelId = 14082;
  static constexpr int kEditId = 14080;
  static constexpr UINT kCaptionText = 12400;
  static constexpr UINT kUndoRecordText = 8300;
  static constexpr int kMinimumWeighting = 0;
  static constexpr int kMaximumWeighting = 255;
  static constexpr int kDefaultWeighting = 100;
  static const wchar_t kHelpTopic[];

  // The section's id, by which the editor finds it in its holder.
  static void SectionUuid(UUID& id);

  // The editor's records, read on every use; the editor keeps them alive
  // for as long as the section is in its holder.
  explicit CMarloKfpWeightSection(const CMarloKeyframeEditorDataArray& records);
  ~CMarloKfpWeightSection() override;

  // Enables or disables label and edit; nothing before the window exists.
  void EnableControls(bool enable);

  // Reads the weightings into the edit (see above).
  void ReadWeights();
  // Writes the weighting (0 to 255) to every addressed parameter, inside
  // undo record 8300, and refreshes the scene. Nothing without an active
  // document.
  void SetWeights(int weighting);

  const CMarloIntegerNumberEdit& WeightEdit() const { return m_edit; }

  // ---- Section
  void Uuid(UUID& id) const override { SectionUuid(id); }
  CString Caption() override;
  void OnDefaultsButton() override;
  void OnHelpButton() override;
  // Destroys the window under the plug-in's module state.
  BOOL DestroyWindow() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // Label, then edit, across the section's width.
  void RepositionControls(bool firstTime) override;
  // The edit's changed message: nonzero when the value was written.
  afx_msg LRESULT OnWeightChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  const CMarloKeyframeEditorDataArray& m_records;
  CStatic m_label;
  CMarloIntegerNumberEdit m_edit;
};
