# Resources of the dynamically loaded test module: the same ids as the test
# program's, with other contents.
strings
  1 "Module's first"
end

menu 400
  popup "&File"
    item "&Open\tCtrl+O" 401
    separator
    item "&Close" 402 grayed
    popup "&Recent"
      item "Flügel" 411 checked
    end
  end
  item "&Help" 403
end

# Two translations, German first, so that a reader's choice shows.
version
  fileversion 2 1 3 4
  productversion 5 6 7 8
  flags 0x3F 0x2
  type 2
  language 0x0407 1200
    "CompanyName" "Tarrow Werkstatt"
    "FileDescription" "Testmodul"
  end
  language 0x0409 1200
    "CompanyName" "Tarrow Workshop"
    "FileDescription" "Test module"
    "Comments" "Flügel ✓"
  end
end
