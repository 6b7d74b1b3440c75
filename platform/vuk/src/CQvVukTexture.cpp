/*
 * Answers the queries about a texture with fixed values: the general category, an empty file name
 * and a mapping that leaves coordinates unchanged.
 */
#include "CQvVukTexture.h"

CQvVukTexture::CQvVukTexture(const GUID& typeId) : CQvVukContent(typeId, L"texture") {}

CQvVukTexture::~CQvVukTexture() = default;

GUID CQvVukTexture::RenderEngineId() const { return uuidUniversalRenderEngine; }

unsigned int CQvVukTexture::BitFlags() const { return BaseBitFlags; }

CString CQvVukTexture::Category() const { return L"general"; }

CString CQvVukTexture::Filename() const { return CString(); }

XG_Xform CQvVukTexture::LocalMappingTransform() const { return XG_Xform::IdentityTransformation; }

// Null means there is no adjuster, so callers must check.
CQvVukColorAdjuster* CQvVukTexture::NewColorAdjuster() const { return nullptr; }
