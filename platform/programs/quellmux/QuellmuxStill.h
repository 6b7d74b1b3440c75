#pragma once

// The still images quellmux reads, decoded with libavcodec's image decoders:
// the formats the core writes its frames in. The decoder is chosen by the
// file's extension, as the frames are written.

#include <string>

struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// One image format and libavcodec's decoder of it.
struct QuellmuxStillFormat {
  const char* extensions;  // the extensions (any case) that name it, blank-separated
  const char* decoder;     // libavcodec's name of the decoder
  // The decoder fails on damage it would otherwise conceal (a cut-off JPEG
  // comes out grey at its end). Not TIFF's: it would also refuse harmless
  // tags it does not know, and it fails on a cut-off file without.
  bool strict;
};

// The format of an image file's extension; null for any other.
const QuellmuxStillFormat* FindQuellmuxStillFormat(const std::string& image_path);

// Decodes image files of one format one after the other, reusing its decoder
// and the buffer the files are read into.
class QuellmuxStillDecoder {
 public:
  QuellmuxStillDecoder() = default;
  ~QuellmuxStillDecoder();
  QuellmuxStillDecoder(const QuellmuxStillDecoder&) = delete;
  QuellmuxStillDecoder& operator=(const QuellmuxStillDecoder&) = delete;

  // False with the reason in error when the libraries lack the decoder.
  [[nodiscard]] bool Open(const QuellmuxStillFormat& format, std::string& error);
  // Reads the file at path into frame (its previous picture released). False
  // with the reason in error (without the path) for a file that cannot be
  // read or is no sound image of the format.
  [[nodiscard]] bool Decode(const std::string& path, AVFrame& frame, std::string& error);

 private:
  // The file's bytes into file_; size_read is their number.
  bool ReadFile(const std::string& path, int& size_read, std::string& error);
  // The decoder's buffers, refused for a picture of more pixels than a
  // picture may have (its header's word) before they are allocated.
  static int GetBuffer(AVCodecContext* codec, AVFrame* frame, int flags);

  AVCodecContext* codec_ = nullptr;
  std::string refused_;  // why GetBuffer refused the last picture; empty when it did not
  AVPacket* packet_ = nullptr;
  AVBufferRef* file_ = nullptr;  // the file's bytes, and room for the decoder's padding
};
