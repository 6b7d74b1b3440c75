# Resources of the dynamically loaded test module: the same ids as the test
# program's, with other contents.
strings
  1 "Module's first"
end
