#pragma once

// Every module is built with hidden symbol visibility; what a shared object
// offers to others is marked with ORVEX_EXPORT. On this platform the same mark
// serves for building and for using the module.
#define ORVEX_EXPORT __attribute__((visibility("default")))
