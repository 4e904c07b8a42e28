// A shared library that loads but offers no COM class: registered as the reader
// component, it must give no answers and no crash.
extern "C" int WebbookLibraryWithoutEntryPoint() { return 1; }
