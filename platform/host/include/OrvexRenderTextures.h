#pragma once

// The textures the host's renderer maps onto surfaces. The render kit owns
// the textures and stands above the host, so it hands the renderer a source:
// the source turns a material's render content
// (XG_Material::RenderContentInstanceId) into a sampler for one render.

#include <win32/OrvexExport.h>
#include <windows.h>

#include <memory>

class COrvexDoc;

class ORVEX_EXPORT COrvexRenderTextureSampler {
 public:
  COrvexRenderTextureSampler() = default;
  virtual ~COrvexRenderTextureSampler();
  COrvexRenderTextureSampler(const COrvexRenderTextureSampler&) = delete;
  COrvexRenderTextureSampler& operator=(const COrvexRenderTextureSampler&) = delete;

  // The colour at (u, v) of the texture's picture, u across it and v down
  // from its top row, each 0 to 1: red, green, blue and alpha from 0 to 1.
  // False when the texture has no colour there (the material's shows).
  virtual bool Color(double u, double v, float rgba[4]) = 0;

  // The colours at count points (u[i], v[i]) as Color answers each: has[i]
  // false where the texture has no colour (rgba[i] is then left alone). The
  // renderer asks for a row of samples at once, so a texture that answers
  // them together spares a call per sample; this one asks Color for each.
  virtual void Colors(int count, const double* u, const double* v, float (*rgba)[4], bool* has);
};

class ORVEX_EXPORT COrvexRenderTextureSource {
 public:
  COrvexRenderTextureSource() = default;
  virtual ~COrvexRenderTextureSource();
  COrvexRenderTextureSource(const COrvexRenderTextureSource&) = delete;
  COrvexRenderTextureSource& operator=(const COrvexRenderTextureSource&) = delete;

  // A sampler of the texture that the document's content with that instance
  // id maps, made for one render, so that what changed since the last render
  // shows; null when the content maps none.
  virtual std::unique_ptr<COrvexRenderTextureSampler> NewSampler(const COrvexDoc& doc,
                                                                 const GUID& contentInstanceId) = 0;
};

// The source the renderer asks; null, the start, maps no texture. The caller
// keeps the source and sets null (or another) before it goes.
ORVEX_EXPORT void OrvexSetRenderTextureSource(COrvexRenderTextureSource* source);
ORVEX_EXPORT COrvexRenderTextureSource* OrvexRenderTextureSource();
