/*
 * Turns decoded pictures into one video file. Open looks up the muxer and the encoder, creates the
 * file and writes its header; AddFrame scales a picture into the one reused frame_ and sends that
 * to the encoder; WritePackets moves whatever the encoder has ready into the container; Finish
 * drains the encoder and ends the file. AddFrame and Finish use what Open set up without checking
 * it, so they may follow only a successful Open. After a failure the pieces stay allocated until
 * the next Open or the destructor runs Close.
 */
#include "QuellmuxEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <strings.h>

#include "QuellmuxAvError.h"
#include "QuellmuxFrameSeries.h"

namespace {

// FFmpeg reports errors as negative codes, so 0 and above pass and leave error alone. Calls
// chained with || stop at the first failure, which keeps its message from being overwritten by a
// later one.
bool Failed(int code, const std::string& what, std::string& error) {
  if (code >= 0) return false;
  error = what + ": " + QuellmuxAvError(code);
  return true;
}

// libswscale takes the range of a picture's values from its colour details,
// not from the older full-range formats that JPEG pictures are decoded in.
AVPixelFormat WithoutRangeInFormat(AVPixelFormat format, bool& full_range) {
  // The default case leaves full_range as the caller set it: YUVJ420P becomes YUV420P with true,
  // while a plain YUV420P already flagged as full range stays so.
  switch (format) {
    case AV_PIX_FMT_YUVJ420P: full_range = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: full_range = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: full_range = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: full_range = true; return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: full_range = true; return AV_PIX_FMT_YUV411P;
    default: return format;
  }
}

}  // namespace

const PxmContainerEntry* FindQuellmuxContainer(const std::string& video_path) {
  return PxmContainerNamed(QuellmuxFileExtension(video_path));
}

QuellmuxEncoder::~QuellmuxEncoder() { Close(); }

// Works on a half-opened encoder too, as the FFmpeg calls here accept null. sws_freeContext does
// not clear its pointer, hence the explicit reset. The file is closed before the context that
// holds its pb is freed, and stream_ is only cleared because format_ owns it.
void QuellmuxEncoder::Close() {
  sws_freeContext(scaler_);
  scaler_ = nullptr;
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&codec_);
  if (format_ != nullptr) {
    avio_closep(&format_->pb);
    avformat_free_context(format_);
    format_ = nullptr;
  }
  stream_ = nullptr;
}

bool QuellmuxEncoder::Open(const std::string& path, const PxmContainerEntry& container,
                           const PxmCodecEntry& codec, const PxmCodecOptions& options, int width,
                           int height, int fps, std::string& error) {
  // Lets one object write several files in turn, each with timestamps from 0.
  Close();
  next_pts_ = 0;
  const AVOutputFormat* muxer = av_guess_format(container.muxer, nullptr, nullptr);
  const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder);
  // Both lookups are judged before anything is allocated or the file is touched, so a missing
  // library part leaves an existing file at path as it was.
  if (muxer == nullptr) {
    error = std::string("this system's FFmpeg libraries lack the ") + container.muxer +
            " container that " + container.name + " files need";
    return false;
  }
  if (encoder == nullptr) {
    error = std::string("this system's FFmpeg libraries lack the ") + codec.encoder +
            " encoder of the codec \"" + codec.name + "\" (" + PxmCodeText(codec.code) +
            ") chosen for " + container.name + " files";
    return false;
  }
  // The muxer is passed in, so libavformat does not guess one from the path.
  if (Failed(avformat_alloc_output_context2(&format_, muxer, nullptr, path.c_str()),
             "cannot set up the container", error)) {
    return false;
  }
  stream_ = avformat_new_stream(format_, nullptr);
  codec_ = avcodec_alloc_context3(encoder);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (stream_ == nullptr || codec_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
    error = "out of memory";
    return false;
  }
  codec_->width = width;
  codec_->height = height;
  // One tick is one frame, so timestamps simply count frames: at 25 fps, frame 50 stands at 2
  // seconds.
  codec_->time_base = AVRational{1, fps};
  codec_->framerate = AVRational{fps, 1};
  // As many threads as the machine has, as the ffmpeg program's default.
  codec_->thread_count = 0;
  // The frame rate comes from the render settings; MPEG-2's list of standard
  // rates must not refuse it.
  codec_->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
  // Must come before avcodec_open2, which reads the settings from the context.
  if (!PxmConfigureEncoder(*codec_, codec, options, error)) return false;
  // Such containers keep the codec's headers in their own header instead of in the stream. The
  // encoder has to know this before it is opened, since it produces those headers then.
  if (muxer->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // The stream's description is copied only after opening, when the encoder has filled in its
  // headers.
  if (Failed(avcodec_open2(codec_, encoder, nullptr),
             std::string("cannot start the ") + codec.encoder + " encoder", error) ||
      Failed(avcodec_parameters_from_context(stream_->codecpar, codec_),
             "cannot describe the video stream", error)) {
    return false;
  }
  // Only a request: avformat_write_header may choose another time base, which is why WritePackets
  // rescales.
  stream_->time_base = codec_->time_base;
  stream_->avg_frame_rate = codec_->framerate;
  // av_frame_get_buffer takes format and size from these fields, so they are set first.
  frame_->format = codec_->pix_fmt;
  frame_->width = width;
  frame_->height = height;
  // The file is created or truncated only here, after all that can fail without it. The header
  // comes last, as it needs both the open file and the stream's parameters.
  if (Failed(av_frame_get_buffer(frame_, 0), "out of memory", error) ||
      Failed(avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE), "cannot open " + path,
             error) ||
      Failed(avformat_write_header(format_, nullptr), "cannot write the container's header",
             error)) {
    return false;
  }
  return true;
}

bool QuellmuxEncoder::AddFrame(const AVFrame& picture, std::string& error) {
  // Full range can be marked in the picture's colour range or in its pixel format; either one is
  // enough.
  bool full_range = picture.color_range == AVCOL_RANGE_JPEG;
  const AVPixelFormat source =
      WithoutRangeInFormat(static_cast<AVPixelFormat>(picture.format), full_range);
  if (picture.width <= 0 || picture.height <= 0) {
    error = "the image has no pixels";
    return false;
  }
  // The scaler is kept while pictures stay alike and rebuilt when one differs. Close leaves the
  // remembered size and format in place, but its null scaler_ forces a new one.
  if (scaler_ == nullptr || picture.width != scaler_width_ || picture.height != scaler_height_ ||
      source != scaler_format_ || full_range != scaler_full_range_) {
    sws_freeContext(scaler_);
    scaler_ = sws_getContext(picture.width, picture.height, source, codec_->width, codec_->height,
                             codec_->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
      error = std::string("cannot convert the image's colours (") +
              (av_get_pix_fmt_name(source) != nullptr ? av_get_pix_fmt_name(source) : "unknown") +
              ") to the video's";
      return false;
    }
    // A YUV picture (a JPEG's) is read in its own range; the video's values
    // are of the limited one. Grey and RGB pictures keep libswscale's
    // defaults, which read them as full range.
    const AVPixFmtDescriptor* described = av_pix_fmt_desc_get(source);
    if (described != nullptr && (described->flags & AV_PIX_FMT_FLAG_RGB) == 0 &&
        described->nb_components >= 3) {
      // The same matrix on both sides means that only the range is converted. Brightness 0 and 1
      // << 16, which is 1.0 in 16.16 fixed point, leave brightness, contrast and saturation
      // unchanged.
      const int* matrix = sws_getCoefficients(SWS_CS_DEFAULT);
      sws_setColorspaceDetails(scaler_, matrix, full_range ? 1 : 0, matrix, 0, 0, 1 << 16,
                               1 << 16);
    }
    scaler_width_ = picture.width;
    scaler_height_ = picture.height;
    scaler_format_ = source;
    scaler_full_range_ = full_range;
  }
  // The encoder may still hold the previous picture.
  if (Failed(av_frame_make_writable(frame_), "out of memory", error)) return false;
  sws_scale(scaler_, picture.data, picture.linesize, 0, picture.height, frame_->data,
            frame_->linesize);
  frame_->pts = next_pts_++;
  if (Failed(avcodec_send_frame(codec_, frame_), "the encoder refused a frame", error)) {
    return false;
  }
  return WritePackets(error);
}

// One frame may yield no packet or several, so this loops until the encoder has no more. EAGAIN
// means it wants another frame, AVERROR_EOF that the flush is complete; both are normal ends.
bool QuellmuxEncoder::WritePackets(std::string& error) {
  for (;;) {
    const int received = avcodec_receive_packet(codec_, packet_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
    if (Failed(received, "the encoder failed", error)) return false;
    // From frame counts to the muxer's ticks: at 25 fps with a stream time base of 1/12800,
    // timestamp 3 becomes 3 * 512 = 1536.
    av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    // Takes the packet's data over and leaves it empty.
    if (Failed(av_interleaved_write_frame(format_, packet_), "cannot write the video", error)) {
      return false;
    }
  }
}

bool QuellmuxEncoder::Finish(std::string& error) {
  // The null frame starts the flush, after which WritePackets runs to the encoder's end. The
  // trailer must follow the last packet.
  if (Failed(avcodec_send_frame(codec_, nullptr), "the encoder failed at the end", error) ||
      !WritePackets(error) ||
      Failed(av_write_trailer(format_), "cannot write the container's end", error)) {
    return false;
  }
  // A full disk may show only when the buffered rest is written.
  if (Failed(format_->pb->error, "cannot write the video", error) ||
      Failed(avio_closep(&format_->pb), "cannot write the video", error)) {
    return false;
  }
  // The file is already closed and its pb null, so this frees only the rest.
  Close();
  return true;
}
