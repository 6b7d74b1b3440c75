// Images in memory; stills read and written through the platform's image
// files (OpenImageIO), videos' frames and facts through the FFmpeg libraries.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <win32/ImageFiles.h>

#include <strings.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "PxmObjects.h"

namespace {

// A file whose extension names a video container (MPEG too) is read as a video.
bool IsVideoPath(const char* path) {
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  // A dot before the last slash belongs to a folder: "clips.avi/frame" has no extension and goes
  // to the still reader.
  if (dot == nullptr || (slash != nullptr && dot < slash)) return false;
  return PxmContainerNamed(dot + 1) != nullptr || ::strcasecmp(dot + 1, "mpeg") == 0;
}

// Whether a picture of that size may be read (win32/ImageFiles.h).
bool WithinPixelLimit(int width, int height) {
  // Multiplied in 64 bits, since 65536 by 65536 would already overflow an int. Both sides are
  // tested first, so two negative sizes cannot pass as a positive product.
  return width > 0 && height > 0 &&
         static_cast<long long>(width) * height <= orvex::kMostImagePixels;
}

// An opened video: its container and the video stream's decoder.
class VideoFile {
 public:
  // Opens in stages and returns at the first that fails. decoder_ is set only near the end, so a
  // null decoder_ means failure at whatever stage, and the destructor releases what was reached.
  explicit VideoFile(const char* path) {
    // Only a regular file: the container library would wait on a FIFO until
    // something wrote to it.
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (avformat_open_input(&format_, path, nullptr, nullptr) < 0) return;
    // The probe may decode a picture of each stream: none larger than a
    // picture may be, whatever the container claims.
    std::vector<AVDictionary*> probes(format_->nb_streams, nullptr);
    for (AVDictionary*& probe : probes)
      av_dict_set_int(&probe, "max_pixels", orvex::kMostImagePixels, 0);
    const int probed = avformat_find_stream_info(format_, probes.data());
    // Freed before the result is looked at, so that a failed probe does not leak them.
    for (AVDictionary*& probe : probes) av_dict_free(&probe);
    if (probed < 0) return;
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream_ < 0 || codec == nullptr) return;
    const AVCodecParameters& parameters = *format_->streams[stream_]->codecpar;
    // This tests the size the container states; the decoder's own limit, set below before it is
    // opened, covers pictures whose data claim another size.
    if (!WithinPixelLimit(parameters.width, parameters.height)) return;
    decoder_ = avcodec_alloc_context3(codec);
    if (decoder_ != nullptr) decoder_->max_pixels = orvex::kMostImagePixels;
    if (decoder_ == nullptr ||
        avcodec_parameters_to_context(decoder_, format_->streams[stream_]->codecpar) < 0 ||
        avcodec_open2(decoder_, codec, nullptr) < 0) {
      // Sets decoder_ back to null, so a decoder that was allocated but not opened does not count
      // as open.
      avcodec_free_context(&decoder_);
    }
  }
  ~VideoFile() {
    // Both calls accept a null pointer, so a half-opened file is released the same way.
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
  }
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  bool IsOpen() const { return decoder_ != nullptr; }
  // Only for an open file: before that, format_ may be null and stream_ -1.
  const AVStream& Stream() const { return *format_->streams[stream_]; }

  // The stream's packets, counted without decoding.
  int CountFrames() {
    // Reads the file to its end and does not go back, so ReadFrame on the same object would find
    // no packets afterwards. The callers use a fresh VideoFile for one or the other.
    AVPacket* packet = av_packet_alloc();
    int count = 0;
    while (packet != nullptr && av_read_frame(format_, packet) >= 0) {
      if (packet->stream_index == stream_) ++count;
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return count;
  }

  // Decodes up to frame index (from 0) into image.
  int ReadFrame(int index, PxmImage& image) {
    // Asks the decoder for a frame first and feeds it a packet only when it wants more, since one
    // packet may give no frame or several. The status stays PXM_ERROR_FRAME while the wanted frame
    // has not come, which is also the answer when the video ends before it.
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int status = PXM_ERROR_FRAME;
    int decoded = 0;
    bool flushed = false;
    while (status == PXM_ERROR_FRAME && packet != nullptr && frame != nullptr) {
      const int received = avcodec_receive_frame(decoder_, frame);
      if (received == 0) {
        // Counts each decoded frame: for index 2 the frames 0 and 1 are dropped and the third is
        // converted. There is no seeking, so a late frame costs decoding all before it.
        if (decoded++ == index) status = ToImage(*frame, image);
        av_frame_unref(frame);
        continue;
      }
      // Anything but a wish for more input ends the search, the decoder's end of stream included;
      // after the flush there is no more input to give.
      if (received != AVERROR(EAGAIN) || flushed) break;
      if (av_read_frame(format_, packet) >= 0) {
        if (packet->stream_index == stream_ && avcodec_send_packet(decoder_, packet) < 0) {
          status = PXM_ERROR_READ;
        }
        av_packet_unref(packet);
      } else {
        // A null packet makes the decoder hand out the frames it still holds back for reordering;
        // without it the last frames of a video could not be reached.
        avcodec_send_packet(decoder_, nullptr);
        flushed = true;
      }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    return status;
  }

 private:
  static int ToImage(const AVFrame& frame, PxmImage& image) {
    // A stream may change its size on the way.
    if (!WithinPixelLimit(frame.width, frame.height)) return PXM_ERROR_READ;
    // Source and target have the same size, so this only converts the pixel format. The image is
    // not touched until the scaler exists, so a failure here leaves its old picture.
    SwsContext* scaler = sws_getContext(frame.width, frame.height,
                                        static_cast<AVPixelFormat>(frame.format), frame.width,
                                        frame.height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr,
                                        nullptr, nullptr);
    if (scaler == nullptr) return PXM_ERROR_READ;
    image.width = frame.width;
    image.height = frame.height;
    image.rgb.assign(static_cast<std::size_t>(frame.width) * frame.height * 3, 0);
    std::uint8_t* rows[1] = {image.rgb.data()};
    // RGB24 is packed in one plane and stored without row padding, as PxmImgGetPixelRGB expects: a
    // frame 5 wide has rows of 15 bytes.
    const int strides[1] = {frame.width * 3};
    sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, rows, strides);
    sws_freeContext(scaler);
    return PXM_OK;
  }

  AVFormatContext* format_ = nullptr;
  AVCodecContext* decoder_ = nullptr;
  int stream_ = -1;
};

// Brings a still of 1 to 4 channels to three bytes a pixel. On failure the image keeps what it
// held.
int ReadStill(const char* path, PxmImage& image) {
  orvex::DecodedImage decoded;
  if (!orvex::ReadImageFile(path, decoded, nullptr)) return PXM_ERROR_READ;
  image.width = decoded.width;
  image.height = decoded.height;
  image.rgb.resize(static_cast<std::size_t>(decoded.width) * decoded.height * 3);
  const int channels = decoded.channels;
  for (std::size_t i = 0, n = static_cast<std::size_t>(decoded.width) * decoded.height; i < n;
       ++i) {
    // With 2 channels, pixel 10 starts at byte 20 of the source and goes to byte 30 of the target.
    const unsigned char* source = &decoded.pixels[i * channels];
    unsigned char* target = &image.rgb[i * 3];
    // Grey (with or without alpha) or colour; alpha is left out.
    const bool colour = channels >= 3;
    target[0] = source[0];
    target[1] = colour ? source[1] : source[0];
    target[2] = colour ? source[2] : source[0];
  }
  return PXM_OK;
}

}  // namespace

extern "C" {

PxmImage* PxmImgCreate(void) { return new PxmImage; }

void PxmImgFree(PxmImage* image) { delete image; }

int PxmImgGetInfo(PxmImage* image, PxmImageInfo* info) {
  if (image == nullptr || info == nullptr) return PXM_ERROR_ARGUMENT;
  info->width = image->width;
  info->height = image->height;
  // An image without pixels answers PXM_OK too; 0 bits is how the caller tells.
  info->bitsPerPixel = image->rgb.empty() ? 0 : 24;
  return PXM_OK;
}

unsigned int PxmImgGetPixelRGB(PxmImage* image, int x, int y) {
  if (image == nullptr || x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
  // In an image 4 wide, the pixel at 1, 2 starts at byte (2 * 4 + 1) * 3 = 27. The range test
  // above keeps this inside rgb.
  const unsigned char* pixel =
      &image->rgb[(static_cast<std::size_t>(y) * image->width + static_cast<std::size_t>(x)) * 3];
  return pixel[0] | (static_cast<unsigned int>(pixel[1]) << 8) |
         (static_cast<unsigned int>(pixel[2]) << 16);
}

int PxmSimpleReadImage(const char* path, int frameIndex, PxmImage* image) {
  if (path == nullptr || image == nullptr || frameIndex < 0) return PXM_ERROR_ARGUMENT;
  // The extension alone decides between still and video, not the contents. A still has only frame
  // 0; any other index is refused without opening the file.
  if (!IsVideoPath(path)) {
    return frameIndex == 0 ? ReadStill(path, *image) : PXM_ERROR_FRAME;
  }
  VideoFile video(path);
  if (!video.IsOpen()) return PXM_ERROR_READ;
  return video.ReadFrame(frameIndex, *image);
}

int PxmSimpleWriteImage(PxmImage* image, const char* path, int format, double /*quality*/) {
  if (image == nullptr || path == nullptr || image->rgb.empty()) return PXM_ERROR_ARGUMENT;
  // Only the extension chooses the format; the writers use their own quality.
  if (format != PXM_NO_FORMAT) return PXM_ERROR_FORMAT;
  const char* dot = std::strrchr(path, '.');
  // The extension is passed with its dot, as in ".png".
  if (dot == nullptr || !orvex::IsWritableImageExtension(dot)) return PXM_ERROR_FORMAT;
  orvex::DecodedImage written;
  written.width = image->width;
  written.height = image->height;
  written.channels = 3;
  // A copy, so the caller's image stays as it is.
  written.pixels = image->rgb;
  return orvex::WriteImageFile(path, written, nullptr) ? PXM_OK : PXM_ERROR_WRITE;
}

int PxmDIBToImg(PxmImage* image, int width, int height, int bitsPerPixel, const void* bits) {
  if (image == nullptr || bits == nullptr || !WithinPixelLimit(width, height) ||
      bitsPerPixel != 24) {
    return PXM_ERROR_ARGUMENT;
  }
  // Rounds the row up to a multiple of 4: a width of 3 gives 9 bytes, padded to 12, and a width of
  // 4 gives 12, which stays. The caller's buffer has to hold height rows of this size; it comes
  // without a length to test.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  image->width = width;
  image->height = height;
  image->rgb.resize(static_cast<std::size_t>(width) * height * 3);
  const auto* rows = static_cast<const unsigned char*>(bits);
  for (int y = 0; y < height; ++y) {
    // DIB rows run bottom-up, blue first.
    const unsigned char* source = rows + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    unsigned char* target = &image->rgb[static_cast<std::size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      target[x * 3] = source[x * 3 + 2];
      target[x * 3 + 1] = source[x * 3 + 1];
      target[x * 3 + 2] = source[x * 3];
    }
  }
  return PXM_OK;
}

int PxmGetFileInfo(const char* path, int flags, PxmFileInfo* info, int reserved1, int reserved2) {
  // Refused arguments leave info untouched; past this test it is cleared, so a file that cannot be
  // read leaves zeros.
  if (path == nullptr || info == nullptr || flags != 0 || reserved1 != 0 || reserved2 != 0) {
    return PXM_ERROR_ARGUMENT;
  }
  *info = PxmFileInfo{};
  if (!IsVideoPath(path)) {
    // The still is decoded whole just to learn its size, so success here also means that its
    // pixels can be read.
    PxmImage still;
    if (ReadStill(path, still) != PXM_OK) return PXM_ERROR_READ;
    info->frameCount = 1;
    info->width = still.width;
    info->height = still.height;
    return PXM_OK;
  }
  VideoFile video(path);
  if (!video.IsOpen()) return PXM_ERROR_READ;
  const AVStream& stream = video.Stream();
  info->width = stream.codecpar->width;
  info->height = stream.codecpar->height;
  // The average rate is 0/0 where the container library could not work it out; its guessed base
  // rate then stands in. A rate of 30000/1001 becomes about 29.97, and a zero denominator gives 0
  // instead of a division by zero.
  const AVRational rate = stream.avg_frame_rate.num != 0 ? stream.avg_frame_rate : stream.r_frame_rate;
  info->frameRate = rate.den != 0 ? av_q2d(rate) : 0;
  // Reads through the whole file, so the time this takes grows with the video's length.
  info->frameCount = video.CountFrames();
  return PXM_OK;
}

}  // extern "C"
