#pragma once

// Small helpers that bind the UI to the host: a weak reference to a document
// by its run-time serial number, the image files the host can read, and the
// flattening of a transparent host DIB onto a checkerboard.

#include <windows.h>

class COrvexDoc;
class COrvexUiDib;

// The number the host gives the document while the application runs.
unsigned int DocRuntimeSerialNumber(const COrvexDoc& doc);
// The open document with that number; null when there is none (it was closed).
COrvexDoc* DocFromRuntimeSerialNumber(unsigned long long serialNumber);

// Whether the path's extension names an image file the host reads: bmp, jpg,
// jpeg, png, tif, tiff, tga in any case, and dds with host version 5.
bool ZVKQvIsSupportedImageFile(const wchar_t* path);

// Makes a 32-bit DIB opaque, blending each transparent pixel onto 10 x 10
// cells of white and grey 191. A DIB of fewer bits is left as it is.
void ZVKQvFlattenDibOnChecker(COrvexUiDib& dib);
