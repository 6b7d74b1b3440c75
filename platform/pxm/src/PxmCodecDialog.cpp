// The codec dialog: modal, over the instance's options, asked through the
// platform's dialogs (so the user-input source answers it where nobody sits at
// the screen).

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "PxmObjects.h"

namespace {

// The template's resource number, then the ids of its controls; they have to agree with the dialog
// template, as the calls below find each control by id alone.
constexpr int kDialog = 100;
constexpr int kCodecList = 1001;
constexpr int kQuality = 1002;
constexpr int kKeyFrameRate = 1003;
constexpr int kDataRate = 1004;
constexpr int kSummary = 1005;

// What one showing of the dialog works on. It lives on the stack of PxmVideoShowCodecDlg, which
// the modal call keeps alive until the dialog has ended.
struct Session {
  PxmInstance* pxm;
  const PxmContainerEntry* container;
  int frameCount;
  // The codecs in the list's order.
  std::vector<const PxmCodecEntry*> codecs;
};

std::wstring Wide(const std::string& text) {
  const int size = static_cast<int>(text.size());
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  // UTF-8 gives no more wide characters than it has bytes, so the byte count is room enough. The
  // length is passed, so no terminator is written; a failed conversion, or empty text, answers 0
  // and leaves an empty string.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), size);
  wide.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return wide;
}

// "48 frames, 2 sec" in the texts the program gave the library.
std::string Summary(int frames, double rate) {
  std::string text = std::to_string(frames) + (frames == 1 ? " frame" : " frames");
  if (rate <= 0) return text;
  // 12 frames at 24 a second give 500 and read " msec"; 60 frames give 2500, which the division
  // below cuts to 2 " sec".
  const long long milliseconds = std::llround(frames * 1000.0 / rate);
  if (milliseconds < 1000) return text + ", " + std::to_string(milliseconds) + PxmText(" msec");
  return text + ", " + std::to_string(milliseconds / 1000) + PxmText(" sec");
}

// The field's unsigned number; 0 when it is blank or holds no number.
int ItemNumber(HWND dialog, int id) {
  BOOL read = FALSE;
  const UINT value = GetDlgItemInt(dialog, id, &read, FALSE);
  return read ? static_cast<int>(value) : 0;
}

void Fill(HWND dialog, Session& session) {
  const PxmCodecOptions& options = session.pxm->options;
  int selected = 0;
  for (int i = 0; i < session.container->codecCount; ++i) {
    const PxmCodecEntry& codec = session.container->codecs[i];
    if (!PxmCodecAvailable(codec)) continue;
    // An index into session.codecs, not the container's table, because codecs that cannot be used
    // are skipped: with the second of three missing, the third is 1. If the instance's own codec
    // is missing, the first entry stays selected.
    if (codec.code == options.codec) selected = static_cast<int>(session.codecs.size());
    session.codecs.push_back(&codec);
    SendDlgItemMessageW(dialog, kCodecList, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(Wide(codec.name).c_str()));
  }
  SendDlgItemMessageW(dialog, kCodecList, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  SetDlgItemInt(dialog, kQuality, static_cast<UINT>(std::lround(options.quality)), FALSE);
  SetDlgItemInt(dialog, kKeyFrameRate, static_cast<UINT>(options.keyFrameRate), FALSE);
  SetDlgItemInt(dialog, kDataRate, static_cast<UINT>(options.bitRate / 1000), FALSE);
  SetDlgItemTextW(dialog, kSummary,
                  Wide(Summary(session.frameCount, session.pxm->frameRate)).c_str());
}

// The dialog's choice into the instance's options.
void Take(HWND dialog, const Session& session) {
  PxmCodecOptions& options = session.pxm->options;
  const LRESULT index = SendDlgItemMessageW(dialog, kCodecList, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL answers -1 with nothing selected; codec and private data then stay as they were,
  // while the fields below are still taken.
  if (index >= 0 && index < static_cast<LRESULT>(session.codecs.size())) {
    const PxmCodecEntry& codec = *session.codecs[static_cast<std::size_t>(index)];
    // Another codec starts from its own settings.
    if (codec.code != options.codec) options.privateData = codec.privateData;
    options.codec = codec.code;
  }
  const int quality = ItemNumber(dialog, kQuality);
  options.quality = quality > 100 ? 100 : quality;
  options.keyFrameRate = ItemNumber(dialog, kKeyFrameRate);
  // The field counts thousands of bits. The product is made in 64 bits because 3000000 in the
  // field would overflow an int; it is capped at 2000000000 instead.
  const long long rate = static_cast<long long>(ItemNumber(dialog, kDataRate)) * 1000;
  options.bitRate = rate > 2000000000 ? 2000000000 : static_cast<int>(rate);
  // A data rate of its own leaves no bounds from an earlier one.
  options.bitRateMin = 0;
  options.bitRateMax = 0;
}

INT_PTR CALLBACK CodecDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Kept with the window, since later messages do not carry the session.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      Fill(dialog, *reinterpret_cast<Session*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        const auto* session = reinterpret_cast<Session*>(GetWindowLongPtrW(dialog, DWLP_USER));
        Take(dialog, *session);
        // The format is the dialog's result and is above 0 (22 for MP4), which tells OK from the 0
        // of a cancel.
        EndDialog(dialog, session->container->format);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  // Finds the library by an address inside it, because the template is looked up in the library
  // and a null name would give the program's module. The reference count is left alone, so nothing
  // has to be released.
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&CodecDialogProc), &module);
  return module;
}

}  // namespace

extern "C" int PxmVideoShowCodecDlg(PxmInstance* pxm, PxmList* list, void* parent) {
  // Asked first, as the dialog procedure uses the container without testing it for null.
  if (PxmVideoHasCodecDlg(pxm) == 0) return 0;
  Session session{pxm, PxmContainerOfFormat(pxm->format), PxmListGetFrameCount(list), {}};
  const INT_PTR result =
      DialogBoxParamW(ThisModule(), MAKEINTRESOURCEW(kDialog), static_cast<HWND>(parent),
                      CodecDialogProc, reinterpret_cast<LPARAM>(&session));
  // DialogBoxParamW answers -1 when the dialog cannot be made; the caller sees that as a cancel.
  return result > 0 ? static_cast<int>(result) : 0;
}
