#pragma once

// Copies that keep every user data, whatever its copy count: undo puts back
// exactly what was there, and tables keep what callers attached.

class XG_Group;
class XG_Object;
class XG_Layer;
class XG_Light;
class XG_Material;
class XG_Viewport;
class XG_kmfView;

namespace HostCopy {

// Replaces target's user data by copies of all of source's.
void CopyAllUserData(const XG_Object& source, XG_Object& target);
// For a target that is a copy of source (it holds copies of the user data
// whose copy count is positive): adds copies of the rest, in source's order,
// so that target ends as CopyAllUserData leaves it without copying any item
// twice.
void CompleteUserData(const XG_Object& source, XG_Object& target);

// Hands every user data of source over to target (whose own are deleted), in
// their order; source is left with none. Nothing is copied.
void MoveUserData(XG_Object& source, XG_Object& target);

// Assignments that also carry every user data.
void AssignLayer(XG_Layer& target, const XG_Layer& source);
void AssignLight(XG_Light& target, const XG_Light& source);
void AssignMaterial(XG_Material& target, const XG_Material& source);
void AssignGroup(XG_Group& target, const XG_Group& source);
void AssignViewport(XG_Viewport& target, const XG_Viewport& source);
void AssignNamedView(XG_kmfView& target, const XG_kmfView& source);

}  // namespace HostCopy
