// STUB: replaced by the application settings.
#include "CMarloAppSettings.h"

CMarloAppSettings::CMarloAppSettings() = default;

CMarloAppSettings::CMarloAppSettings(const CMarloAppSettings& other)
    : CMarloSdkBase(other), IMarloAppSettings(other) {}

CMarloAppSettings& CMarloAppSettings::operator=(const CMarloAppSettings&) { return *this; }

CMarloAppSettings::~CMarloAppSettings() = default;

CQvVukColor CMarloAppSettings::DefaultRecticleDecorationColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::RecticleDecorationColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetRecticleDecorationColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultConstraintHeadingColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::ConstraintHeadingColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetConstraintHeadingColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultObjectForUiDisplayColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::ObjectForUiDisplayColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetObjectForUiDisplayColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultViewForUiDisplayColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::ViewForUiDisplayColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetViewForUiDisplayColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultLightForUiDisplayColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::LightForUiDisplayColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetLightForUiDisplayColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultLayerForUiDisplayColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::LayerForUiDisplayColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetLayerForUiDisplayColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultDocForUiDisplayColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::DocForUiDisplayColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetDocForUiDisplayColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultContentForUiDisplayColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::ContentForUiDisplayColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetContentForUiDisplayColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultParentChildLinksColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::ParentChildLinksColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetParentChildLinksColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultPivotPathColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::PivotPathColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetPivotPathColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultTargetPathColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::TargetPathColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetTargetPathColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultCameraPathColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::CameraPathColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetCameraPathColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultDotsOnPathColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::DotsOnPathColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetDotsOnPathColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultAnimationModeColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::AnimationModeColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetAnimationModeColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::DefaultIkTextSymbolsColor() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::IkTextSymbolsColor() const { return CQvVukColor(); }

void CMarloAppSettings::SetIkTextSymbolsColor(const CQvVukColor&) {}

CQvVukColor CMarloAppSettings::HostGridColor1() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::HostGridColor2() const { return CQvVukColor(); }

CQvVukColor CMarloAppSettings::HostGridColor3() const { return CQvVukColor(); }

bool CMarloAppSettings::DefaultActiveViewRedrawOnly() const { return false; }

bool CMarloAppSettings::ActiveViewRedrawOnly() const { return false; }

void CMarloAppSettings::SetActiveViewRedrawOnly(bool) {}

bool CMarloAppSettings::DefaultScalePivotToViewport() const { return false; }

bool CMarloAppSettings::ScalePivotToViewport() const { return false; }

void CMarloAppSettings::SetScalePivotToViewport(bool) {}

int CMarloAppSettings::DefaultCameraDefaultWeight() const { return 0; }

int CMarloAppSettings::CameraDefaultWeight() const { return 0; }

void CMarloAppSettings::SetCameraDefaultWeight(int) {}

int CMarloAppSettings::DefaultObjectDefaultWeight() const { return 0; }

int CMarloAppSettings::ObjectDefaultWeight() const { return 0; }

void CMarloAppSettings::SetObjectDefaultWeight(int) {}

int CMarloAppSettings::DefaultTweenTangentType() const { return 0; }

int CMarloAppSettings::TweenTangentType() const { return 0; }

void CMarloAppSettings::SetTweenTangentType(int) {}

int CMarloAppSettings::DefaultAnimationLengthInTicks() const { return 0; }

int CMarloAppSettings::AnimationLengthInTicks() const { return 0; }

void CMarloAppSettings::SetAnimationLengthInTicks(int) {}

bool CMarloAppSettings::DefaultCloseEncoder() const { return false; }

bool CMarloAppSettings::CloseEncoder() const { return false; }

void CMarloAppSettings::SetCloseEncoder(bool) {}

void* CMarloAppSettings::EVF(const wchar_t*, void*) { return nullptr; }
