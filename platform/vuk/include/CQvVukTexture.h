#pragma once

// The base of the kit's textures: a content of the kind "texture" with the
// identity a renderer and the content editor ask of it, the fields it
// declares (CQvVukContentField) as its parameters, and the evaluator that
// renderers sample (CQvVukTextureEvaluator). Textures of a plug-in are made by
// its texture factory (CQvVukTextureFactory), registered in
// CQvVukPlugIn::RegisterContent.

#include <afx.h>
#include <win32/OrvexExport.h>
#include <windows.h>

#include "CQvVukContent.h"
#include "CQvVukContentFactory.h"
#include "CQvVukTextureEvaluator.h"
#include "XG_Xform.h"

// The render engine of contents that every renderer can use.
inline constexpr GUID uuidUniversalRenderEngine = {
    0x5C8E0A3B, 0x7F1D, 0x4E26, {0x9B, 0x48, 0x2D, 0x6A, 0x1F, 0x03, 0xC7, 0xE5}};

class ORVEX_EXPORT CQvVukTexture : public CQvVukContent {
 public:
  // The bit flags of the kit's textures; a type changes bits of these and the
  // kit passes the result on as it is.
  static constexpr unsigned int BaseBitFlags = 0x0000000F;

  explicit CQvVukTexture(const GUID& typeId);
  ~CQvVukTexture() override;

  // ---- Identity
  // uuidUniversalRenderEngine unless the texture belongs to one renderer.
  virtual GUID RenderEngineId() const;
  // The render-kit plug-in whose factory makes the type.
  virtual GUID PlugInId() const = 0;
  // The type's fixed name, for scripts ("-_NewRenderContent <internal name>").
  virtual CString InternalName() const = 0;
  // The type's name and description as shown to the user.
  virtual CString TypeName() const = 0;
  virtual CString TypeDescription() const = 0;
  // BaseBitFlags unless the type changes them.
  virtual unsigned int BitFlags() const;
  // The group the type is listed under; "general" unless the type says.
  virtual CString Category() const;

  // ---- Rendering
  // The file the texture shows, when it shows one; empty by default.
  virtual CString Filename() const;
  // A new evaluator for one render; the caller owns it. Null when the texture
  // cannot be sampled.
  virtual CQvVukTextureEvaluator* NewTextureEvaluator() const = 0;
  // Texture space from the surface's (u, v, w): the identity by default.
  virtual XG_Xform LocalMappingTransform() const;
  // A new adjuster applied to every sampled colour (the caller owns it); null,
  // the default, for none.
  virtual CQvVukColorAdjuster* NewColorAdjuster() const;
};

// A type's texture factory: the kind is "texture" and new contents are made by NewTexture.
class ORVEX_EXPORT CQvVukTextureFactory : public CQvVukContentFactory {
 public:
  const wchar_t* Kind() const override { return L"texture"; }
  CQvVukContent* NewContent() const override { return NewTexture(); }
  // A new free texture of the type (on the kit's heap); the caller owns it.
  virtual CQvVukTexture* NewTexture() const = 0;
};
