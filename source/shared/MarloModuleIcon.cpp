/*
 * Loads icons with the plug-in's module state switched in, so that the resource handle is not the
 * host's.
 */
#include "shared/MarloModuleIcon.h"

#include <mfc/AfxModuleState.h>

HICON LoadModuleIcon(UINT iconId, int width, int height) {
  AFX_MAINTAIN_STATE2 moduleState(AfxGetStaticModuleState());
  return static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(iconId),
                                       IMAGE_ICON, width, height, LR_SHARED));
}
