# Resources of the report program (the form: platform/win32/tools/orvex_rc.py).
# The icon's pictures are drawn by make_icon.py beside this file.

# The report dialog. Its texts are placeholders that the UI plug-in's
# language file fills in at run time.
dialog 102 0 0 281 98
  style DS_MODALFRAME | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT
  caption "[12600]"
  font 8 "MS Shell Dlg"
  control Button 1 "[12601]" 214 7 60 14 BS_DEFPUSHBUTTON | WS_TABSTOP
  control Button 2 "[12603]" 214 24 60 14 BS_PUSHBUTTON | WS_TABSTOP
  control Static -1 "[12602]" 7 7 200 84 SS_LEFT | WS_GROUP
end

# The program's icon, the dialog's big and small icon.
icon 128 "report_icon_16.png" "report_icon_32.png" "report_icon_48.png"

version
  fileversion 2 0 0 0
  productversion 2 0 0 0
  type 1
  language 0x0409 1200
    "CompanyName" "Tarrow"
    "FileDescription" "Marlo System Report"
    "FileVersion" "2.0.0.0"
    "InternalName" "MarloSystemReport"
    "OriginalFilename" "MarloSystemReport"
    "ProductName" "Marlo"
    "ProductVersion" "2.0"
  end
end
