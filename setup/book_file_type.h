#pragma once

// Registers the book file type, ".7xe" of class "7xefile", in the reader's own classes
// (HKEY_CURRENT_USER\Software\Classes), unless ".7xe" already names a class in
// HKEY_CLASSES_ROOT, the user's or the machine's, which is then left as it is. Returns 1 when the
// extension is registered, 0 when a step of the registration failed. The type is also made
// known to a desktop that keeps its own record of types, whatever the classes root holds.
// registeredNow, when given, becomes true when this call wrote the registration itself.
int RegisterBookFileType(bool* registeredNow = nullptr);
