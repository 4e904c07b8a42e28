#pragma once

#include <string>

// The folder of the running test program, where the build also puts the program and the
// test fixtures; it ends with the platform's folder separator.
std::string TestProgramFolder();

// The file name of a shared library of the build (".so" or ".dll").
std::string SharedLibraryFileName(const std::string& baseName);

// Sets or removes a variable of the test process's environment, as libraries it loads
// and programs it starts see it.
void SetTestVariable(const std::string& name, const std::string& value);
void ClearTestVariable(const std::string& name);

// The ANSI code page as lnkinfo names it ("windows-932"), for the texts that a Windows
// shortcut holds in that code page; empty on posix, whose shortcuts hold them in Unicode.
std::string AnsiCodePageName();
