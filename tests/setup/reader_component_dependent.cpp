// Built with the reader component fixture into a second component library that needs
// another library from its own folder, as an installed reader software's component may:
// the import below must be resolved before the component can load at all.
extern "C" __declspec(dllimport) int ReaderFixtureDependency();

namespace {

[[maybe_unused]] const int kDependencyAnswer = ReaderFixtureDependency();

}  // namespace
