// The IK tag of an entity: the glyph of its enabled joint, and a note above
// its pivot while its goal is not reached.
//
// The note is lifted by h = |font height| x 72 / (vertical dots per inch)
// pixels of the host's interface font, the stock GUI font, measured on the
// DC of the view's window. The headless host's views have no windows of
// their own, so the screen's DC stands in; every DC here has 96 dots per
// inch. The sum is in whole pixels, as a DC's numbers are.

#include <COrvexDoc.h>
#include <COrvexViewport.h>
#include <windows.h>

#include <cstdlib>

#include "CMarloSolidEntity.h"
#include "IMarloObjectConstraints.h"
#include "IMarloObjectProperties.h"
#include "base/CMarloCoreContext.h"
#include "base/LocalizedStrings.h"
#include "motion/CMarloIkChains.h"
#include "shell/CMarloDisplayConduit.h"
#include "shell/MarloIkJointGlyphs.h"

namespace {

using Marlo2SDK::IMarloObjectConstraints;
using Marlo2SDK::IMarloObjectProperties;

constexpr int kGoalNotReachedText = 211;
constexpr int kNoteHeight = 12;

// See the top of the file.
int NoteLift() {
  LOGFONTW font{};
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) == 0) return 0;
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return 0;
  const int dotsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  if (dotsPerInch <= 0) return 0;
  return std::abs(font.lfHeight) * 72 / dotsPerInch;
}

void DrawJointGlyphOf(COrvexViewport& viewport, const XG_Xform& pivotFrame,
                      const IMarloObjectConstraints& constraints) {
  int type = IMarloObjectConstraints::NoJoint;
  constraints.JointType(type);
  int translation = 0, rotation = 0, scaling = 0;
  constraints.JointAxes(translation, rotation, scaling);
  switch (type) {
    case IMarloObjectConstraints::RotationJoint:
      DrawRotationJointGlyph(viewport, JointGlyphAxis(rotation), pivotFrame, constraints);
      break;
    case IMarloObjectConstraints::TranslationJoint:
      DrawTranslationJointGlyph(viewport, JointGlyphAxis(translation), pivotFrame, constraints);
      break;
    case IMarloObjectConstraints::ScalingJoint:
      DrawScalingJointGlyph(viewport, JointGlyphAxis(scaling), pivotFrame);
      break;
    case IMarloObjectConstraints::FreeJoint:
      DrawBallJointGlyph(viewport, pivotFrame);
      break;
    default:
      break;
  }
}

}  // namespace

void CMarloDisplayConduit::DrawIkTag(COrvexDisplayPipeline& pipeline,
                                     const Marlo2SDK::CMarloSolidEntity& entity) {
  if (pipeline.View() == nullptr || pipeline.Document() == nullptr) return;
  if (!CoreContext().IkChains().IsJointInChains(entity.EntityId())) return;

  // The handle's settings objects are made on first use; reading them
  // changes nothing of the entity.
  auto& handle = const_cast<Marlo2SDK::CMarloSolidEntity&>(entity);
  const IMarloObjectProperties* properties = handle.ObjectProperties();
  const IMarloObjectConstraints* constraints = handle.ObjectConstraints();
  if (properties == nullptr || constraints == nullptr) return;
  DrawPass local;
  const DrawPass* pass = Pass(pipeline, local);
  if (pass == nullptr) return;

  COrvexViewport& viewport = pipeline.Viewport();
  const XG_Xform pivotFrame = PivotFrame(*pass, entity);
  const XG_Color previous = viewport.DrawColor();
  viewport.SetDrawColor(pass->ikColor);

  const int flags = properties->TransformType();
  if ((flags & IMarloObjectProperties::TransformJoint) != 0 && constraints->JointEnabled()) {
    DrawJointGlyphOf(viewport, pivotFrame, *constraints);
  }
  if ((flags & IMarloObjectProperties::TransformGlobalConstraint) != 0 &&
      constraints->GlobalConstraintEnabled() && !constraints->IkGoalReached()) {
    const XG_3dPoint pivot = ToScreen(*pass, pivotFrame * XG_3dPoint(0.0, 0.0, 0.0));
    if (pivot.IsValid()) {
      const CZVKString note = LocalizedStrings().LookupString(kGoalNotReachedText);
      viewport.DrawString(note.AsWide(), XG_2dPoint(pivot.x, pivot.y - NoteLift()), kNoteHeight,
                          L"Arial");
    }
  }
  viewport.SetDrawColor(previous);
}
