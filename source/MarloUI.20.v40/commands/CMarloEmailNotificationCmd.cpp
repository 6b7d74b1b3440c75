/*
 * Opens the settings dialog on the notice object held by the UI manager and turns its yes or no
 * into the command result; a null notice is reported on the command line and ends the run before
 * any dialog opens.
 */
#include "commands/CMarloEmailNotificationCmd.h"

#include <COrvexApp.h>

#include "render/CMarloEmailNotification.h"
#include "shell/CMarloUI.h"

GUID CMarloEmailNotificationCmd::CommandGuid() {
  // {805588BE-F614-420F-BDB4-3454774B89ED}
  return {0x805588BE, 0xF614, 0x420F, {0xB4, 0x8D, 0x34, 0x54, 0x77, 0x4B, 0x89, 0xED}};
}

COrvexCommand::result CMarloEmailNotificationCmd::Execute(const COrvexCommandContext&) {
  CMarloEmailNotification* notice = MarloUI().EmailNotification();
  if (notice == nullptr) {
    OrvexApp().Print(
        L"MarloEmailNotification: the e-mail notice is not set up (the UI plug-in "
        L"was not initialised).\n");
    return failure;
  }
  return RunEmailNotificationDialog(*notice) ? success : cancel;
}
