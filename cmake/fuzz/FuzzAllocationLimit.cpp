// Linked into every fuzz program (the libFuzzer programs and the corpus
// replays). Under AddressSanitizer an allocation larger than 512 MB fails as
// it would on a machine without that memory: malloc answers null, which the
// readers must handle, and a throwing new is reported as out of memory. A
// few bytes that claim a picture of billions of pixels then cost nothing,
// where the sanitizer would otherwise lay out the shadow of the whole block
// for most of a minute. The environment's ASAN_OPTIONS still override these.
// Without the sanitizer nothing calls this.

extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=512";
}
