// A library that the dependent reader component needs from its own folder.
extern "C" __declspec(dllexport) int ReaderFixtureDependency() { return 1; }
