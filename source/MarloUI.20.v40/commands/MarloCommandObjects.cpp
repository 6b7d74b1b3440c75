// The plug-in's command objects: built while the host loads the module, in
// the table's order, before the plug-in's load runs, so they belong to the
// plug-in; destroyed in the reverse order when the module unloads.

#include "commands/MarloCommandTable.h"

namespace {

CMarloCommands theCommands;

}  // namespace
