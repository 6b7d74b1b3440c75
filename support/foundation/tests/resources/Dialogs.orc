# Dialogs of the window helpers' tests, in the two fonts the helpers measure.

dialog 100 0 0 200 100
  style WS_POPUP
  font 8 "MS Shell Dlg"
end

dialog 101 0 0 200 100
  style WS_POPUP
  font 8 "Tahoma"
end
