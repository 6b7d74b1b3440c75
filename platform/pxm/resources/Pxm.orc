# Resources of the image and video library (the form: platform/win32/tools/orvex_rc.py).

# The codec dialog: the container's codecs, the quality, the key-frame rate
# and the data rate, and a line on the frames the video is made of.
dialog 100 0 0 236 122
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  caption "Video Compression"
  font 8 "MS Shell Dlg"
  control Static 65535 "&Compressor:" 7 9 66 8
  control ComboBox 1001 "" 76 7 153 80 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  control Static 65535 "&Quality (0 - 100):" 7 27 66 8
  control Edit 1002 "" 76 25 40 12 ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP exstyle WS_EX_CLIENTEDGE
  control Static 65535 "&Key frame every:" 7 45 66 8
  control Edit 1003 "" 76 43 40 12 ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP exstyle WS_EX_CLIENTEDGE
  control Static 65535 "frames (0: the codec's choice)" 121 45 108 8
  control Static 65535 "&Data rate:" 7 63 66 8
  control Edit 1004 "" 76 61 40 12 ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP exstyle WS_EX_CLIENTEDGE
  control Static 65535 "kbit/s (0: by quality)" 121 63 108 8
  control Static 1005 "" 7 83 222 8 SS_NOPREFIX
  control Button 1 "OK" 124 101 50 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "Cancel" 179 101 50 14 WS_TABSTOP
end
