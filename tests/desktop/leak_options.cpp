// Under AddressSanitizer these tests run SDL with its X, GL and audio
// libraries, whose one-off allocations at exit are not ours: leak reports are
// left to the other test programs, which run only our own code.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
