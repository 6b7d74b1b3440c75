#pragma once

// A count of the XML nodes that have ended (CZVK_XMLNode's destructor raises
// it), one count for the nodes of the module's own code. What keeps a node's
// address between uses keeps the count too: while it stays the same, no node
// has ended, so the address still names that node and not another one made
// in its memory since.

#include <cstdint>

std::uint64_t ZVKXmlNodeEndCount();
