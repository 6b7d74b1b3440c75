#pragma once

// The ids of the render kit's own registered properties. They are registered
// from the start and cannot be unregistered. Their values are the host's
// state: changing one changes the document as the host's own calls do
// (journaled in the open undo record, told to the host's watchers, saved in
// the model file), and what the host holds is what they read.
//
//   ObjectColor                 colour   the object's attribute colour
//   ObjectVisibility            integer  1 visible, 0 hidden (attributes)
//   ObjectMaterialDiffuseColor  colour   diffuse colour of the object's material
//   ObjectMaterialGlossyColor   colour   specular colour of the object's material
//   ObjectMaterialTransparency  double   0 opaque to 1 clear, of the material
//   ObjectMaterialGlossFinish   integer  0 to 100: the material's shine as a
//                                        share of XG_Material::MaxShine
//                                        (truncated towards zero)
//   LightColor                  colour   the light's colour (light table)
//   LightIntensity              double   the light's intensity, 0 or more
//
// The object properties apply to objects other than lights, and only to a
// whole object: the host keeps no values per component, so a component reads
// the whole object's value and writing one is refused. An object's material is
// the material of the document's material table that its attributes point at
// (XG_ObjectAttributes::MaterialIndex), shared by every object that points at
// it; an object that points at none shows the default material, and a write
// gives it a material of its own: a copy of the default with the change, added
// to the table.

#include <windows.h>

namespace QvRcmInternalPropertyIds {

inline constexpr GUID ObjectColor = {
    0x1CEBBF81, 0x5DCC, 0x41AF, {0x8C, 0x3C, 0xDE, 0xB1, 0x49, 0x00, 0xB8, 0xE9}};
inline constexpr GUID ObjectVisibility = {
    0xD7E7D242, 0x9CAA, 0x42C2, {0xA7, 0x4C, 0x11, 0x69, 0x0C, 0x26, 0x71, 0x97}};
inline constexpr GUID ObjectMaterialDiffuseColor = {
    0x98106FF0, 0xD954, 0x48CC, {0xA3, 0xE3, 0x15, 0x17, 0x25, 0x0C, 0x65, 0xAF}};
inline constexpr GUID ObjectMaterialGlossyColor = {
    0xD9A6DD79, 0xAE34, 0x4235, {0xB3, 0xCB, 0xE7, 0x62, 0x72, 0x64, 0xAB, 0xA5}};
inline constexpr GUID ObjectMaterialTransparency = {
    0x244DF575, 0x12FB, 0x4BCB, {0xA2, 0x8B, 0x82, 0x80, 0xAD, 0x06, 0xA3, 0x48}};
inline constexpr GUID ObjectMaterialGlossFinish = {
    0xB5BA1A64, 0xD615, 0x489A, {0x8A, 0x42, 0x69, 0x77, 0x58, 0xAD, 0xF0, 0xD4}};
inline constexpr GUID LightColor = {
    0x5D0C70F0, 0x9E43, 0x41A1, {0x89, 0xA9, 0x1E, 0x46, 0x88, 0x8C, 0xE6, 0x7A}};
inline constexpr GUID LightIntensity = {
    0xDAB93986, 0x75E4, 0x4BF6, {0x93, 0x55, 0x49, 0xFA, 0xD9, 0xC8, 0x6D, 0x69}};

}  // namespace QvRcmInternalPropertyIds
