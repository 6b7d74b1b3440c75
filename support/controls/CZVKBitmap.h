#pragma once

// The bitmap type that the support library's drawing helpers make on the
// heap and hand over: a framework bitmap with nothing added.

#include <afx.h>

class CZVKBitmap : public CBitmap {};
