#pragma once

// Marks what the core plug-in exports to the UI plug-in; everything else stays
// inside the plug-in file.
#define MARLO2_EXPORT __attribute__((visibility("default")))
