#ifndef LIBPXM_H
#define LIBPXM_H

/* libpxm-6.4.0: the image and video library. Programs load it by name at run
 * time ("libpxm-6.4.0.dll", which the platform finds as libpxm-6.4.0.so beside
 * the program) and bind its entry points one by one, so this header gives each
 * entry point's type as well as its declaration.
 *
 * Stills are read and written through OpenImageIO; file information and the
 * frames of videos through libavformat, libavcodec and libswscale. A video
 * instance describes one video to be written: its container, frame size and
 * rate, and the codec options (codec, quality, key-frame rate, bit rates,
 * private data) that the codec dialog lets a person choose. The library
 * encodes nothing itself; the options are what an encoder is started with.
 *
 * Paths are UTF-8. Handles are opaque; every entry point takes a null handle
 * and does nothing with it (answering 0). Entry points that answer a status
 * answer 0 on success and a PXM_ERROR_ number otherwise. */

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PxmInstance PxmInstance; /* a video instance (PxmCreate) */
typedef struct PxmImage PxmImage;       /* an image in memory, 24-bit RGB */
typedef struct PxmList PxmList;         /* a list of frame files */
typedef struct PxmCodecs PxmCodecs;     /* a list of codec records */

/* The container file formats the library knows. */
#define PXM_FORMAT_AVI 6
#define PXM_FORMAT_MPG 11
#define PXM_FORMAT_MP4 22
#define PXM_FORMAT_WMV 25
#define PXM_FORMAT_OGV 27
/* The answer for a file format the library does not recognise, and the
 * argument that means "by the file's extension". */
#define PXM_NO_FORMAT 2147483647

/* Status numbers. */
#define PXM_OK 0
#define PXM_ERROR_ARGUMENT 1  /* a null handle or path, a size below 1 */
#define PXM_ERROR_READ 2      /* the file cannot be opened or decoded */
#define PXM_ERROR_FRAME 3     /* the file has no frame of that index */
#define PXM_ERROR_WRITE 4     /* the file cannot be written */
#define PXM_ERROR_FORMAT 5    /* no image format of that extension */

/* Four-character codec codes, first character in the lowest byte. */
#define PXM_FOURCC(a, b, c, d)                                                   \
  ((unsigned int)(unsigned char)(a) | ((unsigned int)(unsigned char)(b) << 8) | \
   ((unsigned int)(unsigned char)(c) << 16) | ((unsigned int)(unsigned char)(d) << 24))
#define PXM_CODEC_DIB 0x20424944u /* "DIB ": uncompressed BGR */

/* One codec of the list PxmCodecsVideoCreate makes. */
typedef struct PxmCodecInfo {
  int format;         /* the container format the codec is listed for */
  char name[64];      /* the name the codec dialog shows */
  unsigned int codec; /* its four-character code */
} PxmCodecInfo;

/* What PxmGetFileInfo reports of a file. */
typedef struct PxmFileInfo {
  int frameCount; /* frames of a video; 1 for a still */
  int width;
  int height;
  double frameRate; /* frames per second of a video; 0 for a still */
} PxmFileInfo;

/* What PxmImgGetInfo reports of an image. */
typedef struct PxmImageInfo {
  int width;
  int height;
  int bitsPerPixel; /* 24 for an image that holds pixels, else 0 */
} PxmImageInfo;

#if defined(__GNUC__)
#define PXM_API __attribute__((visibility("default")))
#else
#define PXM_API
#endif

/* A program that binds the entry points by name defines PXM_BIND_BY_NAME
 * before it includes this header: it then declares the records and the
 * entry points' types only. */
#ifndef PXM_BIND_BY_NAME

/* Instances */
PXM_API PxmInstance* PxmCreate(void);
PXM_API void PxmFree(PxmInstance* pxm);
/* Sets the text the library shows in place of an English one ("Clear List",
 * the units of durations " d", " h", " min", " sec", " msec", "h", "m", "s",
 * "ms"), for the whole process. */
PXM_API int PxmTranslate(const char* english, const char* localised);
/* Presets: 0 clears the container and codec options; 4 AVI, 6 MPG, 7 MP4 and
 * 8 WMV set that container with its default codec and options. The variant
 * must be 1. A status. */
PXM_API int PxmSetFormatPreset(PxmInstance* pxm, int preset, int variant);
/* The container format of a file name, by its extension (AVI, MPG, MP4, WMV,
 * OGV in any case); else PXM_NO_FORMAT. */
PXM_API int PxmGetFileFmt(PxmInstance* pxm, const char* path);
/* Fills info for a video or a still; flags and the last two arguments must
 * be 0. A status. */
PXM_API int PxmGetFileInfo(const char* path, int flags, PxmFileInfo* info, int reserved1,
                           int reserved2);

/* Images */
PXM_API PxmImage* PxmImgCreate(void);
PXM_API void PxmImgFree(PxmImage* image);
PXM_API int PxmImgGetInfo(PxmImage* image, PxmImageInfo* info);
/* The pixel at x, y (rows top-down) as red | green << 8 | blue << 16; 0
 * outside the image. */
PXM_API unsigned int PxmImgGetPixelRGB(PxmImage* image, int x, int y);
/* Reads frame frameIndex of a video, or a still (frame 0), into image. */
PXM_API int PxmSimpleReadImage(const char* path, int frameIndex, PxmImage* image);
/* Writes image in the format of the path's extension (BMP, JPG, TIF, TGA, PNG)
 * when format is PXM_NO_FORMAT; quality 0..100 for JPG, any other value for
 * the writer's default. A status. */
PXM_API int PxmSimpleWriteImage(PxmImage* image, const char* path, int format, double quality);
/* Sets image from the rows of a 24-bit DIB: bottom-up, blue, green, red,
 * each row padded to 4 bytes. A status. */
PXM_API int PxmDIBToImg(PxmImage* image, int width, int height, int bitsPerPixel,
                        const void* bits);

/* Frame lists */
PXM_API PxmList* PxmListCreate(void);
/* Adds a frame file; the flags are kept with it (8, 0, 0 for a file read
 * whole). A status. */
PXM_API int PxmListAdd(PxmList* list, const char* path, int flags, int first, int last);
PXM_API void PxmListFree(PxmList* list);
PXM_API int PxmListGetFrameCount(PxmList* list);

/* Codec lists: the codecs of the container that this system's FFmpeg can
 * encode, for frames of the size (width, height, bits per pixel); only frames
 * of 24 bits and at least 1 x 1 have any. */
PXM_API PxmCodecs* PxmCodecsVideoCreate(int format, int width, int height, int bitsPerPixel);
PXM_API int PxmCodecsGetCount(PxmCodecs* codecs);
/* A status; PXM_ERROR_ARGUMENT for an index outside the list. */
PXM_API int PxmCodecsGetInfo(PxmCodecs* codecs, int index, PxmCodecInfo* info);
PXM_API void PxmCodecsFree(PxmCodecs* codecs);

/* The video of an instance. Setters answer a status. */
PXM_API int PxmVideoSetFileName(PxmInstance* pxm, const char* path);
/* The container format; PXM_NO_FORMAT for none. */
PXM_API int PxmVideoSetFileFormat(PxmInstance* pxm, int format);
PXM_API int PxmVideoSetFormat(PxmInstance* pxm, int width, int height, int bitsPerPixel);
PXM_API int PxmVideoGetFormat(PxmInstance* pxm, int* width, int* height, int* bitsPerPixel);
PXM_API int PxmVideoSetFrameRate(PxmInstance* pxm, double rate);
PXM_API double PxmVideoGetFrameRate(PxmInstance* pxm);
/* Whether the video keeps the frames' own durations (-1 the default). */
PXM_API int PxmVideoSetKeepDuration(PxmInstance* pxm, int keep);
PXM_API int PxmVideoGetKeepDuration(PxmInstance* pxm);
/* Another codec of the instance's container brings its own default quality
 * and private data. */
PXM_API int PxmVideoSetCodec(PxmInstance* pxm, unsigned int codec);
PXM_API unsigned int PxmVideoGetCodec(PxmInstance* pxm);
/* Copies the codec's name (terminated, cut to size) into name; "Unknown
 * Codec" for a code the library does not know. The name's length. */
PXM_API int PxmVideoGetCodecName(PxmInstance* pxm, char* name, int size);
/* The codec's private data: encoder settings as "key=value" pairs separated
 * by ':' (without a terminating null). */
PXM_API int PxmVideoSetCodecData(PxmInstance* pxm, const void* data, int size);
/* Copies up to size bytes of the private data into data (null: nothing) and
 * answers the whole size. */
PXM_API int PxmVideoGetCodecData(PxmInstance* pxm, void* data, int size);
/* Bits per second; 0 for quality-driven encoding. */
PXM_API int PxmVideoSetBitRate(PxmInstance* pxm, int rate, int minimum, int maximum);
PXM_API int PxmVideoGetBitRate(PxmInstance* pxm, int* rate, int* minimum, int* maximum);
/* 0 (smallest) .. 100 (best). */
PXM_API int PxmVideoSetQuality(PxmInstance* pxm, double quality);
PXM_API double PxmVideoGetQuality(PxmInstance* pxm);
/* Frames from one key frame to the next; 0 for the codec's default. */
PXM_API int PxmVideoSetKeyFrameRate(PxmInstance* pxm, int rate);
PXM_API int PxmVideoGetKeyFrameRate(PxmInstance* pxm);
/* Pixel aspect ratio times 1000; 0 for square pixels. */
PXM_API int PxmVideoSetAspectRatio(PxmInstance* pxm, int ratio);
PXM_API int PxmVideoGetAspectRatio(PxmInstance* pxm);
/* 1 when the instance's container has codecs to choose from. */
PXM_API int PxmVideoHasCodecDlg(PxmInstance* pxm);
/* The modal codec dialog over the instance's options, for the frames of list;
 * parent is the owner window (may be null). The container format when the
 * person chose OK (the options are then set), 0 when cancelled. */
PXM_API int PxmVideoShowCodecDlg(PxmInstance* pxm, PxmList* list, void* parent);

#endif /* PXM_BIND_BY_NAME */

/* The entry points' types, for binding by name. */
typedef PxmInstance* (*PxmCreateFn)(void);
typedef void (*PxmFreeFn)(PxmInstance*);
typedef int (*PxmTranslateFn)(const char*, const char*);
typedef int (*PxmSetFormatPresetFn)(PxmInstance*, int, int);
typedef int (*PxmGetFileFmtFn)(PxmInstance*, const char*);
typedef int (*PxmGetFileInfoFn)(const char*, int, PxmFileInfo*, int, int);
typedef PxmImage* (*PxmImgCreateFn)(void);
typedef void (*PxmImgFreeFn)(PxmImage*);
typedef int (*PxmImgGetInfoFn)(PxmImage*, PxmImageInfo*);
typedef unsigned int (*PxmImgGetPixelRGBFn)(PxmImage*, int, int);
typedef int (*PxmSimpleReadImageFn)(const char*, int, PxmImage*);
typedef int (*PxmSimpleWriteImageFn)(PxmImage*, const char*, int, double);
typedef int (*PxmDIBToImgFn)(PxmImage*, int, int, int, const void*);
typedef PxmList* (*PxmListCreateFn)(void);
typedef int (*PxmListAddFn)(PxmList*, const char*, int, int, int);
typedef void (*PxmListFreeFn)(PxmList*);
typedef int (*PxmListGetFrameCountFn)(PxmList*);
typedef PxmCodecs* (*PxmCodecsVideoCreateFn)(int, int, int, int);
typedef int (*PxmCodecsGetCountFn)(PxmCodecs*);
typedef int (*PxmCodecsGetInfoFn)(PxmCodecs*, int, PxmCodecInfo*);
typedef void (*PxmCodecsFreeFn)(PxmCodecs*);
typedef int (*PxmVideoSetFileNameFn)(PxmInstance*, const char*);
typedef int (*PxmVideoSetFileFormatFn)(PxmInstance*, int);
typedef int (*PxmVideoSetFormatFn)(PxmInstance*, int, int, int);
typedef int (*PxmVideoGetFormatFn)(PxmInstance*, int*, int*, int*);
typedef int (*PxmVideoSetFrameRateFn)(PxmInstance*, double);
typedef double (*PxmVideoGetFrameRateFn)(PxmInstance*);
typedef int (*PxmVideoSetKeepDurationFn)(PxmInstance*, int);
typedef int (*PxmVideoGetKeepDurationFn)(PxmInstance*);
typedef int (*PxmVideoSetCodecFn)(PxmInstance*, unsigned int);
typedef unsigned int (*PxmVideoGetCodecFn)(PxmInstance*);
typedef int (*PxmVideoGetCodecNameFn)(PxmInstance*, char*, int);
typedef int (*PxmVideoSetCodecDataFn)(PxmInstance*, const void*, int);
typedef int (*PxmVideoGetCodecDataFn)(PxmInstance*, void*, int);
typedef int (*PxmVideoSetBitRateFn)(PxmInstance*, int, int, int);
typedef int (*PxmVideoGetBitRateFn)(PxmInstance*, int*, int*, int*);
typedef int (*PxmVideoSetQualityFn)(PxmInstance*, double);
typedef double (*PxmVideoGetQualityFn)(PxmInstance*);
typedef int (*PxmVideoSetKeyFrameRateFn)(PxmInstance*, int);
typedef int (*PxmVideoGetKeyFrameRateFn)(PxmInstance*);
typedef int (*PxmVideoSetAspectRatioFn)(PxmInstance*, int);
typedef int (*PxmVideoGetAspectRatioFn)(PxmInstance*);
typedef int (*PxmVideoHasCodecDlgFn)(PxmInstance*);
typedef int (*PxmVideoShowCodecDlgFn)(PxmInstance*, PxmList*, void*);

#ifdef __cplusplus
}
#endif

#endif
