# Resources of the core plug-in (the form: platform/win32/tools/orvex_rc.py).

# The threaded progress dialog: a line of text, a bar, and a Cancel button
# that its thread shows when the caller wants one. Shown by its thread, so
# not visible from the start.
dialog 11009 0 0 220 58
  style WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER
  caption "Progress"
  font 8 "MS Shell Dlg"
  control Static 11002 "" 7 7 206 8 SS_NOPREFIX
  control msctls_progress32 11003 "" 7 19 206 10
  control Button 2 "Cancel" 85 37 50 14 WS_TABSTOP | ~WS_VISIBLE
end
