# Resources of the host (the form: platform/win32/tools/orvex_rc.py).

# The options and document properties dialogs: the strip of page titles
# above the page area (control 1000, whose place the dialog's own area
# window takes; a page is 261 x 274 units), and the buttons.
dialog 100 0 0 261 313
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER
  caption "Options"
  font 8 "MS Shell Dlg"
  control Static 1000 "" 0 14 261 274 ~WS_VISIBLE
  control Button 3 "&Defaults" 7 292 50 14 WS_TABSTOP
  control Button 9 "&Help" 62 292 50 14 WS_TABSTOP
  control Button 1 "OK" 150 292 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "Cancel" 204 292 50 14 WS_TABSTOP
end
