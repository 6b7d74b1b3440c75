/*
 * Keeps one module state for the program and one for each plug-in module, and tracks per thread
 * which is current. ModuleStateAt turns a code or data address into its module's state,
 * AFX_MAINTAIN_STATE2 makes a state current for a scope, and the AfxGet functions read whatever is
 * current. A thread that has set nothing gets the program's state.
 */
#include "mfc/AfxModuleState.h"

#include "mfc/CWinApp.h"

#include <link.h>

#include <cstdint>
#include <map>
#include <mutex>

namespace {

thread_local AFX_MODULE_STATE* t_current = nullptr;

struct ProgramSearch {
  std::uintptr_t address;
  bool found = false;
};

// Whether the address lies in a loaded segment of the program itself, which
// the loader always lists first.
bool InProgram(const void* address) {
  ProgramSearch search{reinterpret_cast<std::uintptr_t>(address)};
  // The loader gives a base and segment offsets: base 0x10000, p_vaddr 0x2000 and p_memsz 0x100
  // cover 0x12000 up to but not including 0x12100.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) -> int {
        auto* search = static_cast<ProgramSearch*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD) continue;
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          if (search->address >= start && search->address < start + segment.p_memsz)
            search->found = true;
        }
        return 1;  // the first entry only
      },
      &search);
  return search.found;
}

HINSTANCE ModuleAt(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      static_cast<LPCWSTR>(address), &module);
  return module;
}

}  // namespace

AFX_MODULE_STATE::AFX_MODULE_STATE(BOOL bDLL, HINSTANCE hInstance)
    : m_hCurrentInstanceHandle(hInstance), m_hCurrentResourceHandle(hInstance), m_bDLL(bDLL) {}

AFX_MODULE_STATE* AfxGetAppModuleState() {
  // Never destroyed: static objects of any module may still ask at exit.
  static AFX_MODULE_STATE* const state = [] {
    HMODULE program = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, nullptr, &program);
    return new AFX_MODULE_STATE(FALSE, program);
  }();
  return state;
}

AFX_MODULE_STATE* AfxGetModuleState() {
  return t_current != nullptr ? t_current : AfxGetAppModuleState();
}

// Returns the effective state, not the raw thread value, so the result is the program's state even
// when the thread had none set. Passing null goes back to that default.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState) {
  AFX_MODULE_STATE* previous = AfxGetModuleState();
  t_current = pNewState;
  return previous;
}

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }

HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType) {
  const HINSTANCE current = AfxGetResourceHandle();
  if (::FindResourceW(current, lpszName, lpszType) != nullptr) return current;
  const HINSTANCE program = AfxGetAppModuleState()->m_hCurrentResourceHandle;
  if (program != current && ::FindResourceW(program, lpszName, lpszType) != nullptr) return program;
  // Nowhere: the current module's, whose load then fails naming the resource.
  return current;
}

namespace orvex::afx {

AFX_MODULE_STATE* ModuleStateAt(const void* address) {
  // Answered before the map is consulted, so the program never gets a second state marked as a
  // DLL.
  if (InProgram(address)) return AfxGetAppModuleState();
  static std::mutex mutex;
  static auto* states = new std::map<HINSTANCE, AFX_MODULE_STATE*>;
  const HINSTANCE module = ModuleAt(address);
  std::lock_guard<std::mutex> lock(mutex);
  // A new key yields a null slot, and the reference lets the next line fill it in place; both need
  // the lock. Addresses that resolve to no module share the null key's state.
  AFX_MODULE_STATE*& state = (*states)[module];
  if (state == nullptr) state = new AFX_MODULE_STATE(TRUE, module);
  return state;
}

}  // namespace orvex::afx

// The initializer switches states before the body runs, so InitInstance already sees its own
// module's handles.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pModuleState)
    : m_pPrevModuleState(AfxSetModuleState(pModuleState)) {
  // A plug-in module's first entry does what its start entry would.
  if (pModuleState != nullptr && pModuleState->m_bDLL && !pModuleState->m_bInitRun &&
      pModuleState->m_pCurrentWinApp != nullptr) {
    // Set before the call, so an entry nested inside InitInstance does not start it again.
    pModuleState->m_bInitRun = TRUE;
    pModuleState->m_pCurrentWinApp->InitInstance();
  }
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { AfxSetModuleState(m_pPrevModuleState); }
