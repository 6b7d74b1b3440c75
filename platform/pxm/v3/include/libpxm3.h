#ifndef LIBPXM3_H
#define LIBPXM3_H

/* libpxm-3.1.3: the older image library, linked by name (libpxm-3.1.3.so). It
 * holds images in memory, loads them from and saves them to files, and turns
 * them into device-independent bitmaps and back.
 *
 * Files: BMP, JPG, TIF, TGA and PNG, chosen by the path's extension in any
 * case (".png", ".PNG"); paths are UTF-8. Files are read and written through
 * the platform's image files (win32/ImageFiles.h).
 *
 * Bitmaps: an HGLOBAL (win32/GlobalMemory.h) holding a packed DIB, that is a
 * BITMAPINFOHEADER followed at once by the rows, bottom-up, each padded to a
 * multiple of 4 bytes. The library makes 24-bit bitmaps (blue, green, red) of
 * images without alpha and 32-bit ones (blue, green, red, alpha, alpha not
 * premultiplied) of images with alpha; grey and palette images are expanded.
 * The caller owns every bitmap the library gives and frees it with GlobalFree.
 *
 * Handles are ids of the library, not addresses: a freed or made-up handle, or
 * one of the other kind, is refused with PXMERR_HANDLE and never followed. An
 * id is never given twice.
 *
 * Status: the functions that answer an int answer 0 on success and a PXMERR_
 * number otherwise; each failure is also kept as the calling thread's last
 * error (PxmGetLastError), with a text that says what failed. */

#include "win32/GlobalMemory.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PxmLibrary__* HPXM;   /* a library handle (PxmAlloc) */
typedef struct PxmImage__* HPXMIMG;  /* an image (PxmImgAlloc) */

#define PXMERR_NONE 0
#define PXMERR_ARGUMENT 1 /* a null path or record, flags the library does not know */
#define PXMERR_HANDLE 2   /* no live handle of that kind */
#define PXMERR_MEMORY 3   /* the memory for an image or a bitmap cannot be had */
#define PXMERR_READ 4     /* the file cannot be opened or is no readable image */
#define PXMERR_WRITE 5    /* the file cannot be written */
#define PXMERR_FORMAT 6   /* the path's extension names no format of the library */
#define PXMERR_BITMAP 7   /* the bitmap is no packed DIB the library takes */
#define PXMERR_EMPTY 8    /* the image holds no picture yet */

/* The last error of a thread. 12 bytes, as the library's callers keep it. */
typedef struct PXMERRORREC {
  int code;            /* a PXMERR_ number */
  int systemError;     /* the system's error number behind it (errno), or 0 */
  unsigned int serial; /* which failure of the thread it was; 0 for none */
} PXMERRORREC;

/* The size of the text buffer the library's callers give PxmMakeErrorStr. */
#define PXM_ERROR_TEXT_SIZE 128

/* Load flags: none are known; 0 is the only value taken. */
#define PXM_LOAD_DEFAULT 0u
/* Save flags: each format written with its writer's own defaults. The library's
 * callers pass this value; 0 means the same. Other values are refused. */
#define PXM_SAVE_DEFAULT 0xAF100D7Cu

#if defined(__GNUC__)
#define PXM3_API __attribute__((visibility("default")))
#else
#define PXM3_API
#endif

/* Library handles: null when no handle can be made. PxmFree answers a status. */
PXM3_API HPXM PxmAlloc(void);
PXM3_API int PxmFree(HPXM library);

/* Images: a new image holds no picture; null when none can be made. */
PXM3_API HPXMIMG PxmImgAlloc(void);
PXM3_API int PxmImgFree(HPXMIMG image);

/* Replaces the image's picture with the file's first picture. On failure the
 * image keeps what it held. flags must be PXM_LOAD_DEFAULT. */
PXM3_API int PxmImgLoadSingle(HPXMIMG image, const char* path, unsigned int flags);
/* Saves the image to the file in the format of its extension. The file is
 * written whole or not at all: an existing file stays as it was on failure. A
 * JPG keeps no alpha. */
PXM3_API int PxmImgSaveSingle(HPXMIMG image, const char* path, unsigned int flags);

/* A new bitmap of the image's picture, owned by the caller; null (with the
 * thread's last error) for an empty image or no memory. */
PXM3_API HGLOBAL PxmImgToDIB(HPXMIMG image);
/* Replaces the image's picture with the bitmap's, which stays the caller's.
 * The bitmap must be a packed DIB whose header is a BITMAPINFOHEADER (40
 * bytes), 1 plane, 24 or 32 bits a pixel, BI_RGB, a width and height other
 * than 0 (a negative height is a top-down bitmap) and rows that lie inside the
 * block. A 32-bit bitmap whose alpha bytes are all 0 is taken as opaque: many
 * writers leave that byte unused. On failure the image keeps what it held. */
PXM3_API int PxmDIBToImg(HPXMIMG image, HGLOBAL bitmap);

/* Fills record with the calling thread's last error; a thread without one gets
 * PXMERR_NONE. A status (PXMERR_ARGUMENT for a null record). */
PXM3_API int PxmGetLastError(PXMERRORREC* record);
/* Writes the text of an error record into text, at most size bytes with the
 * terminator, cut at a whole character. The text of the thread's last error
 * names what failed; an older record gets the general text of its code. A
 * status (PXMERR_ARGUMENT for a null record or text, or a size below 1). */
PXM3_API int PxmMakeErrorStr(const PXMERRORREC* record, char* text, int size);

/* The library and image handles alive in the process, for checks that a
 * caller releases what it takes. */
PXM3_API int PxmGetHandleCount(void);

#ifdef __cplusplus
}
#endif

#endif /* LIBPXM3_H */
