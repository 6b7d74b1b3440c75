/*
 * Runs the open, save and folder dialogs as text questions to the user, and implements shell item
 * lists as plain paths. Run asks until an answer passes the caller's flags, then fills the
 * OPENFILENAMEW fields from it. The folder browser also makes a window, so that the caller's
 * callback has something to send its messages to. The item list functions walk the path text
 * itself: an item is one component, and a pointer to an item points into the list it came from.
 */
#include "win32/FileDialogs.h"

#include "Utf.h"
#include "win32/Dialogs.h"
#include "win32/DialogBox.h"
#include "win32/Errors.h"
#include "win32/Unsupported.h"
#include "win32/UserInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

// An item list is this one buffer of path text. The path has to stay the first member, because
// PathOf and ListAt convert between list pointers and text pointers by cast.
struct ORVEX_ITEMIDLIST {
  wchar_t path[MAX_PATH];
};

namespace {

// Kept apart from GetLastError's value and read through CommDlgExtendedError. Run clears it first,
// so FALSE with 0 here means that the user gave no answer.
thread_local DWORD t_lastError = 0;

// Follows links. The folder flag is written only when the path exists, so callers set it to false
// beforehand.
bool Exists(const std::wstring& path, bool* folder) {
  struct stat info {};
  if (::stat(orvex::win32::NativePath(path).c_str(), &info) != 0) return false;
  if (folder != nullptr) *folder = S_ISDIR(info.st_mode);
  return true;
}

std::wstring FileName(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Shared by both dialogs. Each continue in the loop asks the same question again; the loop ends
// with no answer, a buffer that is too small, or a path that was accepted.
BOOL Run(LPOPENFILENAMEW ofn, bool save) {
  t_lastError = 0;
  // Only the fields before pvReserved are needed, so the shorter structure that ends there is
  // accepted too.
  if (ofn == nullptr || ofn->lStructSize < offsetof(OPENFILENAMEW, pvReserved)) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (ofn->Flags & OFN_ALLOWMULTISELECT)
    OrvexUnsupported(save ? "GetSaveFileNameW" : "GetOpenFileNameW", "choosing several files");
  orvex::UserQuestion question;
  question.kind = save ? orvex::UserQuestionKind::SaveFile : orvex::UserQuestionKind::OpenFile;
  question.caption = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : (save ? L"Save As" : L"Open");
  if (ofn->lpstrFile != nullptr) question.text = ofn->lpstrFile;
  while (true) {
    const orvex::UserTextAnswer answer = orvex::AskUserText(question);
    if (!answer.answered || answer.text.empty()) return FALSE;
    std::wstring path = answer.text;
    // A name typed without an extension gets the default one.
    const std::wstring name = FileName(path);
    // Done before the existence checks, so they test the name that is returned. With the default
    // "txt" or ".txt", "notes" becomes "notes.txt", while "notes.md" stays as it is.
    if (ofn->lpstrDefExt != nullptr && ofn->lpstrDefExt[0] != 0 &&
        name.find(L'.') == std::wstring::npos) {
      path += L".";
      path += ofn->lpstrDefExt[0] == L'.' ? ofn->lpstrDefExt + 1 : ofn->lpstrDefExt;
    }
    bool folder = false;
    const bool exists = Exists(path, &folder);
    if (exists && folder) continue;  // a folder is opened, not chosen: ask again
    if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
      MessageBoxW(ofn->hwndOwner, (path + L"\nFile not found.\nCheck the file name and try again.").c_str(),
                  question.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    if (save && exists && (ofn->Flags & OFN_OVERWRITEPROMPT)) {
      const int confirm = MessageBoxW(ofn->hwndOwner,
                                      (path + L" already exists.\nDo you want to replace it?").c_str(),
                                      L"Confirm Save As", MB_YESNO | MB_ICONEXCLAMATION);
      if (confirm != IDYES) continue;
    }
    // The terminator counts: a path of 10 units needs nMaxFile of at least 11.
    if (ofn->lpstrFile == nullptr || path.size() + 1 > ofn->nMaxFile) {
      if (ofn->lpstrFile != nullptr && ofn->nMaxFile >= 2) {
        // The size needed, in the first two characters, as on Windows.
        ofn->lpstrFile[0] = static_cast<wchar_t>((path.size() + 1) & 0xFFFF);
      }
      t_lastError = FNERR_BUFFERTOOSMALL;
      return FALSE;
    }
    std::wmemcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    // For "/home/a.txt" the length is 11 and the name's 5, so the name starts at 6; the dot at 7
    // puts the extension at 8.
    const std::size_t offset = path.size() - FileName(path).size();
    ofn->nFileOffset = static_cast<WORD>(offset);
    // A dot in a folder's name, or one that begins the file name, starts no extension; the offset
    // then points at the terminator.
    const std::size_t dot = path.find_last_of(L'.');
    ofn->nFileExtension =
        static_cast<WORD>(dot != std::wstring::npos && dot > offset ? dot + 1 : path.size());
    if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
      // Cut to leave room for the terminator, so a long name is shortened here rather than
      // refused.
      const std::wstring title = FileName(path).substr(0, ofn->nMaxFileTitle - 1);
      std::wmemcpy(ofn->lpstrFileTitle, title.c_str(), title.size() + 1);
    }
    return TRUE;
  }
}

// ---- The folder browser's window

struct Browser {
  std::wstring selection;
  std::wstring status;
};

// Handles the messages a browse callback sends to the window. The Browser is attached only after
// CreateWindowExW returns, so messages that arrive during creation find a null pointer and go to
// the default procedure.
LRESULT CALLBACK BrowserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* browser = reinterpret_cast<Browser*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (browser != nullptr) {
    if (message == BFFM_SETSELECTIONW) {
      // By path (wParam TRUE) or by item list.
      if (lParam != 0)
        browser->selection = wParam ? reinterpret_cast<LPCWSTR>(lParam)
                                    : reinterpret_cast<const ORVEX_ITEMIDLIST*>(lParam)->path;
      return 0;
    }
    if (message == BFFM_SETSTATUSTEXTW) {
      browser->status = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
      return 0;
    }
    // Accepted without effect, since there is no OK button to switch.
    if (message == BFFM_ENABLEOK) return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The static runs its initialiser once, so the class is registered on first use and later calls
// reuse the atom.
LPCWSTR BrowserClass() {
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &BrowserProc;
    wc.lpszClassName = L"OrvexFolderBrowser";
    return RegisterClassExW(&wc);
  }();
  return MAKEINTATOM(atom);
}

}  // namespace

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW lpofn) { return Run(lpofn, false); }
BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW lpofn) { return Run(lpofn, true); }
DWORD WINAPI CommDlgExtendedError(void) { return t_lastError; }

// The callback hears BFFM_INITIALIZED before the question is asked and BFFM_SELCHANGED once a
// folder is accepted. Null means that no folder was chosen; otherwise the caller owns the list and
// frees it with ILFree.
PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderW(LPBROWSEINFOW lpbi) {
  if (lpbi == nullptr) return nullptr;
  Browser browser;
  HWND window = CreateWindowExW(0, BrowserClass(), L"Browse For Folder", WS_POPUP | WS_CAPTION, 0,
                                0, 320, 400, lpbi->hwndOwner, nullptr, nullptr, nullptr);
  // The window holds a pointer to a local variable, which stays valid because the window is
  // destroyed before this function returns.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&browser));
  if (lpbi->lpfn != nullptr) lpbi->lpfn(window, BFFM_INITIALIZED, 0, lpbi->lParam);

  orvex::UserQuestion question;
  question.kind = orvex::UserQuestionKind::Folder;
  question.caption = L"Browse For Folder";
  question.text = lpbi->lpszTitle != nullptr ? lpbi->lpszTitle : L"";
  PIDLIST_ABSOLUTE result = nullptr;
  while (true) {
    const orvex::UserTextAnswer answer = orvex::AskUserText(question);
    if (!answer.answered || answer.text.empty()) break;
    bool folder = false;
    if ((lpbi->ulFlags & BIF_RETURNONLYFSDIRS) && !(Exists(answer.text, &folder) && folder)) {
      // Not a folder of the file system: the browser keeps its OK disabled.
      std::fprintf(stderr, "[user] folder \"%s\" is no folder; asked again\n",
                   orvex::win32::EncodeUtf8(answer.text).c_str());
      continue;
    }
    // Such a path would not fit the list's buffer with its terminator, so the question is put
    // again.
    if (answer.text.size() >= MAX_PATH) continue;
    result = static_cast<PIDLIST_ABSOLUTE>(std::calloc(1, sizeof(ORVEX_ITEMIDLIST)));
    std::wmemcpy(result->path, answer.text.c_str(), answer.text.size() + 1);
    if (lpbi->lpfn != nullptr)
      lpbi->lpfn(window, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(result), lpbi->lParam);
    if (lpbi->pszDisplayName != nullptr) {
      const std::wstring name = answer.text.substr(answer.text.find_last_of(L"\\/") == std::wstring::npos
                                                       ? 0
                                                       : answer.text.find_last_of(L"\\/") + 1);
      // The copy stops one unit early, and the next line ends the text there even when the name
      // was cut.
      std::wcsncpy(lpbi->pszDisplayName, name.c_str(), MAX_PATH - 1);
      lpbi->pszDisplayName[MAX_PATH - 1] = 0;
    }
    break;
  }
  DestroyWindow(window);
  return result;
}

// The buffer must hold MAX_PATH units, because wcsncpy fills the rest with zeros. It is emptied
// first, so a null list leaves an empty string.
BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath) {
  if (pszPath == nullptr) return FALSE;
  pszPath[0] = 0;
  if (pidl == nullptr) return FALSE;
  std::wcsncpy(pszPath, pidl->path, MAX_PATH);
  return TRUE;
}

// Only for the start of a list; what ILGetNext and ILFindLastID return lies inside another list
// and must not be freed.
void WINAPI ILFree(PIDLIST_ABSOLUTE pidl) { std::free(pidl); }

// ---- Item lists over paths

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

const wchar_t* PathOf(PCIDLIST_ABSOLUTE pidl) { return reinterpret_cast<const wchar_t*>(pidl); }

ITEMIDLIST* ListAt(const wchar_t* at) {
  return reinterpret_cast<ITEMIDLIST*>(const_cast<wchar_t*>(at));
}

// The end of the item that starts at p (its separator or the end mark).
const wchar_t* ItemEnd(const wchar_t* p) {
  // This keeps the leading separator with the first name: "/home/user" has the items "/home" and
  // "user".
  if (IsSeparator(*p)) ++p;  // an absolute path's first item
  while (*p != 0 && !IsSeparator(*p)) ++p;
  return p;
}

PIDLIST_ABSOLUTE NewList(const std::wstring& path) {
  // The text and its terminator must fit in MAX_PATH units.
  if (path.size() >= MAX_PATH) return nullptr;
  auto* list = static_cast<PIDLIST_ABSOLUTE>(std::calloc(1, sizeof(ORVEX_ITEMIDLIST)));
  if (list != nullptr) std::wmemcpy(list->path, path.c_str(), path.size() + 1);
  return list;
}

}  // namespace

// The bytes in use, terminator included, not the size of the allocation: "/home" counts 6 units.
UINT WINAPI ILGetSize(PCIDLIST_ABSOLUTE pidl) {
  if (pidl == nullptr) return 0;
  return static_cast<UINT>((std::wcslen(PathOf(pidl)) + 1) * sizeof(wchar_t));
}

// Points into the same list, past any run of separators, and gives null after the last item. From
// "/home/user" it reaches "user", and from there null.
ITEMIDLIST* WINAPI ILGetNext(PCIDLIST_ABSOLUTE pidl) {
  if (pidl == nullptr || *PathOf(pidl) == 0) return nullptr;
  const wchar_t* end = ItemEnd(PathOf(pidl));
  while (IsSeparator(*end)) ++end;
  return *end != 0 ? ListAt(end) : nullptr;
}

// For an empty path or a single item this is the start of the list itself.
ITEMIDLIST* WINAPI ILFindLastID(PCIDLIST_ABSOLUTE pidl) {
  if (pidl == nullptr) return nullptr;
  const wchar_t* last = PathOf(pidl);
  for (ITEMIDLIST* next = ILGetNext(pidl); next != nullptr; next = ILGetNext(next))
    last = PathOf(next);
  return ListAt(last);
}

// Given an item inside a list, this copies from that item to the end of the path.
PIDLIST_ABSOLUTE WINAPI ILClone(PCIDLIST_ABSOLUTE pidl) {
  return pidl != nullptr ? NewList(PathOf(pidl)) : nullptr;
}

// The result is a new list, even when one side is null: "/home" and "user" give "/home/user". Null
// when both are null or the joined path does not fit.
PIDLIST_ABSOLUTE WINAPI ILCombine(PCIDLIST_ABSOLUTE pidl1, PCIDLIST_ABSOLUTE pidl2) {
  if (pidl1 == nullptr) return ILClone(pidl2);
  if (pidl2 == nullptr) return ILClone(pidl1);
  std::wstring path = PathOf(pidl1);
  const std::wstring tail = PathOf(pidl2);
  if (!path.empty() && !tail.empty() && !IsSeparator(path.back()) && !IsSeparator(tail.front()))
    path += L'/';
  return NewList(path + tail);
}

HRESULT WINAPI SHParseDisplayName(LPCWSTR pszName, void*, PIDLIST_ABSOLUTE* ppidl, SFGAOF sfgaoIn,
                                  SFGAOF* psfgaoOut) {
  // Both outputs are cleared before the path is looked at, so a failed lookup leaves no stale
  // values behind.
  if (pszName == nullptr || ppidl == nullptr) return E_INVALIDARG;
  *ppidl = nullptr;
  if (psfgaoOut != nullptr) *psfgaoOut = 0;
  struct stat facts;
  const std::string native = orvex::win32::NativePath(pszName);
  if (std::wcslen(pszName) >= MAX_PATH || stat(native.c_str(), &facts) != 0)
    return static_cast<HRESULT>(0x80070000u | ERROR_FILE_NOT_FOUND);
  *ppidl = NewList(pszName);
  if (psfgaoOut != nullptr) {
    // The facts are gathered in full, then masked with sfgaoIn, so the caller gets only bits it
    // asked about.
    SFGAOF bits = SFGAO_FILESYSTEM;
    bits |= S_ISDIR(facts.st_mode) ? SFGAO_FOLDER : SFGAO_STREAM;
    // Asks whether this process may write, unlike the read-only attribute in the file functions,
    // which looks at the owner's bit.
    if (access(native.c_str(), W_OK) != 0) bits |= SFGAO_READONLY;
    *psfgaoOut = bits & sfgaoIn;
  }
  return S_OK;
}
