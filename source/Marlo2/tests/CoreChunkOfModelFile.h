#pragma once

// Reads a model file as the host lays it out, for tests that look at what
// the core stored in it.

#include <filesystem>
#include <vector>

// The body of the core's plug-in chunk in the model file; empty when the file
// has none or cannot be read.
std::vector<unsigned char> CoreChunkBody(const std::filesystem::path& path);
