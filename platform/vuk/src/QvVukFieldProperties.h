#pragma once

// The registered content properties the kit makes from the fields of the
// content types that plug-ins register (CQvVukRegisteredContentFieldProperty).

class CQvVukContentFactory;
class CQvVukPlugIn;

namespace qvvuk {

// Registers a property for each offered field of the factory's contents (as a
// new content of the type has them), on behalf of the plug-in.
void RegisterFieldProperties(const CQvVukPlugIn& plugin, const CQvVukContentFactory& factory);
// Unregisters the properties registered on behalf of the plug-in.
void UnregisterFieldProperties(const CQvVukPlugIn& plugin);

}  // namespace qvvuk
