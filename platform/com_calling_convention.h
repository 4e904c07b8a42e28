#pragma once

// COM's calling convention, on every operation of every COM interface the program declares
// or implements. On 32-bit x86 a C++ member function takes thiscall, while every COM
// object, the system's and the reader software's, takes stdcall: the attribute makes them
// agree, and the compiler rejects an implementation that leaves it out. x86-64 has one
// convention, so there it is nothing.
#if defined(__i386__)
#define COM_CALLING_CONVENTION __attribute__((stdcall))
#else
#define COM_CALLING_CONVENTION
#endif
