#pragma once

// The text of an FFmpeg library's error code, for quellmux's messages.

#include <string>

extern "C" {
#include <libavutil/error.h>
}

inline std::string QuellmuxAvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = "";
  av_strerror(code, text, sizeof text);
  return text;
}
