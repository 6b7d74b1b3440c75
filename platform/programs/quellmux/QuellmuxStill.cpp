/*
 * Decodes image files one by one with a libavcodec decoder chosen by extension. Open sets the
 * decoder up and must succeed before Decode, which has ReadFile load the file into a reused
 * buffer, wraps that in a packet and takes one picture out. The decoder calls GetBuffer from
 * inside those steps, and GetBuffer leaves its reason for a refusal in refused_ for Decode to
 * report.
 */
#include "QuellmuxStill.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "QuellmuxAvError.h"
#include "QuellmuxFrameSeries.h"
#include "win32/ImageFiles.h"

namespace {

const QuellmuxStillFormat kFormats[] = {
    {"PNG", "png", true},        {"BMP", "bmp", true},   {"JPG JPEG", "mjpeg", true},
    {"TIF TIFF", "tiff", false}, {"TGA", "targa", true},
};

bool NamesFormat(const std::string& extension, const char* extensions) {
  for (const char* at = extensions; *at != '\0';) {
    const std::size_t length = std::strcspn(at, " ");
    // Lengths must agree as well, so "jpeg" matches the second word of "JPG JPEG" but "jp" matches
    // neither. An empty extension matches nothing.
    if (length == extension.size() && ::strncasecmp(at, extension.c_str(), length) == 0) {
      return true;
    }
    at += length;
    if (*at == ' ') ++at;
  }
  return false;
}

}  // namespace

const QuellmuxStillFormat* FindQuellmuxStillFormat(const std::string& image_path) {
  const std::string extension = QuellmuxFileExtension(image_path);
  for (const QuellmuxStillFormat& format : kFormats) {
    if (NamesFormat(extension, format.extensions)) return &format;
  }
  return nullptr;
}

QuellmuxStillDecoder::~QuellmuxStillDecoder() {
  av_buffer_unref(&file_);
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
}

bool QuellmuxStillDecoder::Open(const QuellmuxStillFormat& format, std::string& error) {
  const AVCodec* decoder = avcodec_find_decoder_by_name(format.decoder);
  if (decoder == nullptr) {
    error = std::string("this system's FFmpeg libraries lack the ") + format.decoder +
            " decoder that the images need";
    return false;
  }
  // Opening again replaces the codec but keeps the packet.
  avcodec_free_context(&codec_);
  codec_ = avcodec_alloc_context3(decoder);
  if (packet_ == nullptr) packet_ = av_packet_alloc();
  if (codec_ == nullptr || packet_ == nullptr) {
    error = "out of memory";
    return false;
  }
  // One picture per file, decoded whole before the next is read: the reader's
  // own thread already overlaps decoding with encoding.
  codec_->thread_count = 1;
  // GetBuffer is static and finds its object through opaque, so the object must stay at its
  // address while the codec lives; copying is deleted.
  codec_->opaque = this;
  codec_->get_buffer2 = &QuellmuxStillDecoder::GetBuffer;
  // A damaged frame stops the video rather than going into it concealed.
  if (format.strict) codec_->err_recognition = AV_EF_EXPLODE;
  const int opened = avcodec_open2(codec_, decoder, nullptr);
  if (opened < 0) {
    error =
        std::string("cannot start the ") + format.decoder + " decoder: " + QuellmuxAvError(opened);
    return false;
  }
  return true;
}

int QuellmuxStillDecoder::GetBuffer(AVCodecContext* codec, AVFrame* frame, int flags) {
  // Multiplied in 64 bits, because the product of two int sizes can overflow: 65536 x 65536 is
  // already 2^32.
  if (static_cast<long long>(frame->width) * frame->height > orvex::kMostImagePixels) {
    static_cast<QuellmuxStillDecoder*>(codec->opaque)->refused_ =
        "the picture is " + std::to_string(frame->width) + " x " + std::to_string(frame->height) +
        " pixels, more than the " + std::to_string(orvex::kMostImagePixels) +
        " a picture may have";
    // The decoder passes on only an error code, so the readable reason travels in refused_.
    return AVERROR(EINVAL);
  }
  return avcodec_default_get_buffer2(codec, frame, flags);
}

bool QuellmuxStillDecoder::ReadFile(const std::string& path, int& size_read, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) {
    // Taken before close, which could change errno.
    error = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  // A packet's size is an int, so the file and its padding together must fit in one.
  if (info.st_size <= 0 || info.st_size > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE) {
    ::close(fd);
    error = info.st_size <= 0 ? "the file is empty" : "the file is too large for an image";
    return false;
  }
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  const std::size_t needed = size + AV_INPUT_BUFFER_PADDING_SIZE;
  // The decoder lets go of the bytes once it has the picture, so the buffer
  // is normally free again; a new one only when it is not or is too small.
  if (file_ == nullptr || !av_buffer_is_writable(file_) || file_->size < needed) {
    // Drops only this object's reference; if the decoder still holds the old buffer, its bytes
    // stay valid.
    av_buffer_unref(&file_);
    // A quarter more than needed, so that slightly larger files later fit as well: 1000 bytes
    // needed allocate 1250.
    file_ = av_buffer_alloc(needed + needed / 4);
    if (file_ == nullptr) {
      ::close(fd);
      error = "out of memory";
      return false;
    }
  }
  std::size_t done = 0;
  // read may deliver less than asked or be interrupted by a signal, so it is repeated until the
  // size from fstat is reached. A result of 0 before that means the file shrank.
  while (done < size) {
    const ssize_t got = ::read(fd, file_->data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error = got < 0 ? std::strerror(errno) : "the file got shorter while being read";
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // Decoders may read a little past the data and require zeros there; a reused buffer could hold
  // an earlier file's bytes.
  std::memset(file_->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
  size_read = static_cast<int>(size);
  return true;
}

bool QuellmuxStillDecoder::Decode(const std::string& path, AVFrame& frame, std::string& error) {
  int size = 0;
  if (!ReadFile(path, size, error)) return false;
  // The packet gets a reference of its own, which av_packet_unref releases below, while file_
  // keeps the buffer for the next file.
  packet_->buf = av_buffer_ref(file_);
  if (packet_->buf == nullptr) {
    error = "out of memory";
    return false;
  }
  packet_->data = file_->data;
  packet_->size = size;
  // Every file is a picture of its own: the PNG decoder takes a packet not
  // marked so for a difference to the picture before.
  packet_->flags = AV_PKT_FLAG_KEY;
  // Cleared before sending, as libavcodec may already decode, and so call GetBuffer, within
  // avcodec_send_packet.
  refused_.clear();
  int result = avcodec_send_packet(codec_, packet_);
  av_packet_unref(packet_);
  if (result >= 0) result = avcodec_receive_frame(codec_, &frame);
  if (result == AVERROR(EAGAIN)) {
    // A file that ends before its picture does.
    result = avcodec_send_packet(codec_, nullptr);
    if (result >= 0) result = avcodec_receive_frame(codec_, &frame);
    // The null packet put the decoder into its draining state, in which it would refuse the next
    // file; flushing ends that.
    avcodec_flush_buffers(codec_);
    // End of stream without a picture means the data was incomplete, and is reported as such.
    if (result == AVERROR_EOF) result = AVERROR_INVALIDDATA;
  }
  if (result < 0) {
    error = refused_.empty() ? QuellmuxAvError(result) : refused_;
    return false;
  }
  // A decoder can deliver a picture and merely flag the damage, so success alone is not enough.
  if (frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT) != 0) {
    error = "the image is damaged";
    return false;
  }
  return true;
}
