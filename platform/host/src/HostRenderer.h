#pragma once

// The host's own renderer (the default render application): a small software
// rasterizer over the objects' render meshes. Private to the host library;
// the render commands (_Render) are its only callers.
//
// What it draws: every visible object of the document that has a render mesh
// (COrvexObject::RenderMesh), in world coordinates, where its dynamic
// transform (the pose playback shows) puts it, depth-tested, as the camera
// sees it. The camera is sized to the image as the views' display sizes a
// frame: the frustum's smaller side spans the image's smaller side (the lens
// length stays), the other side follows the image's proportion.
//
// Shading, per sample, with the normals interpolated across each triangle
// (perspective-correct): the material of the object (the material table's
// ObjectMaterial) lit by the document's enabled lights that are not deleted.
//   colour = diffuse x (0.15 + ambient lights)
//          + sum over the other lights of light x (diffuse x max(0, N.L)
//                                                  + specular x s x max(0, N.H)^e)
// with s = shine / MaxShine and e = 1 + 127 s (Blinn's half-vector term; no
// shine, no highlight), light = colour x intensity. Point and spot lights
// shine from their location, a spot within 45 degrees of its direction (the
// light record has no cone), directional lights along their direction; none
// fades with distance. The ambient level, the spot's cone and the headlight
// below are the views' display's, so a render and a view capture agree.
// Faces are lit on the side the camera sees. A corner whose vertex normal
// turns more than 40 degrees from its face's normal takes the face's: a
// hard-edged mesh whose normals were averaged over its edges (a box) keeps
// its edges. A document without an enabled light is lit by one directional
// light of 0.8 white along the camera's direction, so that its objects show.
//
// Textures: a material whose render content maps a texture
// (XG_Material::RenderContentInstanceId, through the render kit's
// OrvexRenderTextureSource) colours the meshes with texture coordinates: each
// sample's diffuse colour is the texture's at the sample's (u, v), taken
// perspective-correct, with v turned so that a picture stands upright on a
// surface seen with u to the right and v up. Where the texture has no colour
// the material's shows; where its colour is transparent (alpha 0) the sample
// is left to what lies behind (no blending). Each render asks the source
// afresh, once per content, so a change between renders shows in the next.
// The sampler is asked for the samples of a row at once (Colors), a textured
// triangle being drawn in strips of columns so that neighbouring rows read
// neighbouring texture pixels.
//
// Supersampling: four samples per pixel (a 2 x 2 grid), averaged, so edges
// get pixels of intermediate colour. The samples are drawn in bands of rows,
// so a large image costs the memory of its pixels and of one band.

#include <win32/ImageFiles.h>
#include <windows.h>

#include <string>

class COrvexDoc;
class XG_Viewport;

namespace orvex_host {

// A render's pixels: 3 channels (RGB), rows top-down, as the image files take them.
using RenderedImage = orvex::DecodedImage;

class HostRenderer {
 public:
  // The largest side of an image, in pixels, as for the views' frames.
  static constexpr int MaxImageSide = 16384;

  // Renders the document as the camera sees it into an image of width x
  // height pixels on the background colour. False, with the reason in error
  // and the image untouched, for a side outside 1 ... MaxImageSide, an invalid
  // camera, or too little memory.
  static bool Render(const COrvexDoc& doc, const XG_Viewport& camera, int width, int height,
                     COLORREF background, RenderedImage& image, std::wstring& error);
};

}  // namespace orvex_host
