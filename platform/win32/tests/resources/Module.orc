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
