#pragma once

// Formats that come from a language file. The program formats some of its
// messages with a translated text; a translation whose conversions differ
// from the built-in text's would make the formatter read arguments that were
// never passed, so such a translation gives way to the built-in text.

// Whether both formats have the same conversions in the same order (kind and
// size modifier; '*' widths count as conversions). "%%" is no conversion. A
// format with a positional argument ("%1$d") or a '%' without a conversion
// matches nothing.
bool MarloSameFormatConversions(const wchar_t* translated, const wchar_t* builtIn);
