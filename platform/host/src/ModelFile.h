#pragma once

// The model file: a document as one binary archive of the geometry toolkit
// (XG_BinaryArchive; numbers little-endian, chunks with their 16-byte headers,
// objects in the toolkit's object form with their user data).
//
// Layout:
//   signature       the 16 ASCII bytes "ORVEX MODEL FILE"
//   header          chunk kModelChunkHeader (1.0): int32 format version
//                   (kModelFileFormatVersion). A reader refuses a newer version.
//   sections        one chunk each, in this order, every one version 1.0; a
//                   section marked "since" is in files of that format version
//                   and later only. The
//                   body of a section is its content followed by the uint32
//                   CRC-32 (XG_CRC32) of that content, so a damaged byte
//                   anywhere in a section is found before anything is used.
//     properties    render settings (XG_kmfRenderSettings form), double
//                   absolute tolerance
//     layers        int32 count, int32 current layer index, then per layer
//                   (deleted ones too, so that indices stay as they were): the
//                   XG_Layer as an object, bool deleted
//     materials     (since 3) int32 count, then per material (deleted ones
//                   too, so that the indices objects point at stay): the
//                   XG_Material as an object, bool deleted
//     lights        int32 count, then per light (deleted ones too, so that
//                   indices stay as they were): an object record (below) of
//                   the light object, whose geometry is the XG_Light record,
//                   bool deleted. Format version 1 held the live lights only,
//                   without the flag.
//     definitions   int32 count, then per block definition that is not
//                   deleted: uuid id, string name, int32 member count, an
//                   object record per member
//     objects       int32 count, then an object record per object that is not
//                   deleted (lights are in their own section). A record whose
//                   object or geometry class is not registered (a plug-in's
//                   that is not loaded) is kept as read and written back
//                   untouched, after the others.
//     groups        (since 3) int32 count, then per group (deleted ones too,
//                   so that indices stay): the XG_Group as an object, holding
//                   the ids of the members the file holds, bool deleted
//     named views   int32 count, then per named view the XG_kmfView form
//     views         int32 count, then per view: bool page view, its main
//                   viewport (XG_Viewport) as an object
//     plug-ins      int32 count, then per plug-in chunk kModelChunkPlugIn
//                   (1.0): uuid plug-in id, string version text, and chunk
//                   kModelChunkPlugInData (1.0) holding what the plug-in's
//                   WriteDocumentData wrote. A chunk whose plug-in is not
//                   loaded (or could not read it) is kept by the document as
//                   read and written back byte for byte.
//   end mark        chunk kModelChunkEnd (1.0), empty; nothing follows it.
//
// Object record: chunk kModelChunkObject (1.0): uuid class id of the host
// object (COrvexObject or a class derived from it), int32 mode, bool
// reference, the attributes as an object (their user data included), bool
// has geometry, the geometry as an object when it has one, the user data of
// the host object itself (XG_BinaryArchive::WriteObjectUserData form), and
// for block instances the definition's uuid and the instance transform.
//
// Reading never allocates from a stored count: counts are checked against the
// bytes that are left, and section bodies grow only as their bytes arrive.

#include <cstdint>

class COrvexObject;
class XG_BinaryArchive;

inline constexpr char kModelFileSignature[16] = {'O', 'R', 'V', 'E', 'X', ' ', 'M', 'O',
                                                 'D', 'E', 'L', ' ', 'F', 'I', 'L', 'E'};
// 1: the first layout; 2: the lights section keeps deleted lights; 3: the
// materials and groups sections.
inline constexpr int kModelFileFormatVersion = 3;

inline constexpr unsigned int kModelChunkHeader = 0x4F4D0001u;
inline constexpr unsigned int kModelChunkProperties = 0x4F4D0010u;
inline constexpr unsigned int kModelChunkLayers = 0x4F4D0011u;
inline constexpr unsigned int kModelChunkLights = 0x4F4D0012u;
inline constexpr unsigned int kModelChunkDefinitions = 0x4F4D0013u;
inline constexpr unsigned int kModelChunkObjects = 0x4F4D0014u;
inline constexpr unsigned int kModelChunkNamedViews = 0x4F4D0015u;
inline constexpr unsigned int kModelChunkViews = 0x4F4D0016u;
inline constexpr unsigned int kModelChunkPlugIns = 0x4F4D0017u;
inline constexpr unsigned int kModelChunkMaterials = 0x4F4D0018u;
inline constexpr unsigned int kModelChunkGroups = 0x4F4D0019u;
inline constexpr unsigned int kModelChunkEnd = 0x4F4D00FFu;
inline constexpr unsigned int kModelChunkObject = 0x4F4D0020u;
inline constexpr unsigned int kModelChunkPlugIn = 0x4F4D0021u;
inline constexpr unsigned int kModelChunkPlugInData = 0x4F4D0022u;

// Writes the object as an object record; false for an object whose class is
// not registered. Undo compares objects in this form too.
bool WriteObjectRecord(XG_BinaryArchive& archive, const COrvexObject& object);
