#include "model/CMarloDocumentKeyframeRecorder.h"

#include <COrvexApp.h>
#include <COrvexDoc.h>

#include "CMarloDocument.h"
#include "IMarloDocumentProperties.h"
#include "IMarloKeyframe.h"
#include "IMarloKeyframeParameter.h"
#include "IMarloKeyframes.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"

namespace {

constexpr int kRecordUndoNameText = 1600;

void KeyValue(Marlo2SDK::IMarloKeyframes& keyframes, int tick, const GUID& propertyId,
              const CQvVukVariant& value) {
  Marlo2SDK::IMarloKeyframe* keyframe = keyframes.AddKeyframe(tick);
  if (keyframe == nullptr) return;
  Marlo2SDK::IMarloKeyframeParameter* parameter = keyframe->AddParameter(propertyId);
  if (parameter != nullptr) parameter->SetValue(value);
}

}  // namespace

CMarloDocumentKeyframeRecorder& CMarloCoreContext::DocumentKeyframeRecorder() {
  if (m_documentKeyframeRecorder == nullptr) {
    m_documentKeyframeRecorder = {
        new CMarloDocumentKeyframeRecorder(),
        [](CMarloDocumentKeyframeRecorder* recorder) { delete recorder; }};
  }
  return *m_documentKeyframeRecorder;
}

void CMarloDocumentKeyframeRecorder::OnPropertyChanged(
    const CQvVukRegisteredDocumentProperty& property, COrvexDoc& doc,
    const CQvVukVariant& oldValue) {
  if (!m_enabled || property.Category() != CQvVukRegisteredProperty::catDocument ||
      !property.IsAnimatable()) {
    return;
  }
  COrvexDoc* active = OrvexApp().ActiveDoc();
  unsigned int record = 0;
  {
    Marlo2SDK::CMarloDocument document;
    Marlo2SDK::IMarloDocumentProperties* settings = document.DocumentProperties();
    if (settings == nullptr || !settings->AnimateMode() || settings->PreviewMode()) return;
    Marlo2SDK::IMarloKeyframes* keyframes = document.Keyframes();
    if (keyframes == nullptr) return;
    if (active != nullptr) {
      record =
          active->BeginUndoRecordEx(LocalizedStrings().LookupString(kRecordUndoNameText).AsWide());
    }
    const int tick = settings->CurrentTick();
    const GUID& id = property.Id();
    // The first key at a later tick also fixes tick 0, at the value the
    // document had before this change.
    if (keyframes->KeyframeCount(id) < 1 && tick != 0) KeyValue(*keyframes, 0, id, oldValue);
    KeyValue(*keyframes, tick, id, property.GetValue(doc));
    // The handle goes inside the record: when it holds the last reference,
    // the document data's undo step lands in the same record, so one undo
    // takes both keys away.
  }
  if (record != 0) active->EndUndoRecord(record);
}
