# The library's version record (the form: platform/win32/tools/orvex_rc.py),
# which GetFileVersionInfoW reads from the file on disk.
version
  fileversion 2 0 0 0
  productversion 2 0 0 0
  type 2
  language 0x0409 1200
    "CompanyName" "Tarrow"
    "FileDescription" "ZVK image file support"
    "FileVersion" "2.0.0.0"
    "InternalName" "ZVKImageSupport"
    "OriginalFilename" "ZVKImageSupport.so"
    "ProductName" "Marlo"
    "ProductVersion" "2.0"
  end
end
