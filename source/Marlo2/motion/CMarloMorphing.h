#pragma once

// Shape animation: keyframes of the geometry property hold snapshots of an
// object's geometry, and the shape at any tick is made by moving every
// control point along the path its snapshots trace, with the tweening that
// positions use.

#include <windows.h>

class COrvexObject;
class CQvVukVariant;
class XG_Mesh;
class XG_Xform;

namespace Marlo2SDK {
class CMarloEntity;
class IMarloKeyframes;
}  // namespace Marlo2SDK

class CMarloMorphing {
 public:
  // The object is not owned; its keyframes are found through a handle of
  // its own.
  explicit CMarloMorphing(const COrvexObject* object);
  // The keyframes of the object's entity, for callers that hold its handle.
  CMarloMorphing(const COrvexObject* object, Marlo2SDK::IMarloKeyframes* keyframes);
  virtual ~CMarloMorphing();
  CMarloMorphing(const CMarloMorphing&) = delete;
  CMarloMorphing& operator=(const CMarloMorphing&) = delete;

  // The geometry at the tick as a snapshot in the variant's buffer. False,
  // the variant untouched, without geometry keyframes or when no valid
  // geometry can be made; snapshots that cannot be read or do not match print
  // a notice on the command line. The tick is used as given: no loop remap.
  bool TweenedGeometry(double tick, CQvVukVariant& geometry);

 private:
  const COrvexObject* m_object;
  Marlo2SDK::IMarloKeyframes* m_keyframes;
};

// Moves every geometry snapshot of the entity's keyframes by the transform,
// read as the object's kind of geometry: polysurfaces of any number of faces
// too, though only those of one face morph. A snapshot that cannot be read
// or written keeps its stored value.
void TransformMorphKeyframes(const COrvexObject* object, Marlo2SDK::CMarloEntity& entity,
                             const XG_Xform& xform);

// Vertex normals as the unitised sums of the normals of the valid faces
// around each vertex, face normals computed first where missing; (0, 0, 1)
// where the sum gives no direction. False for a mesh without faces or
// vertices, or when face normals cannot be computed.
bool ComputeMeshVertexNormals(XG_Mesh& mesh);
