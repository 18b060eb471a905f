#pragma once
// The digest of a loaded module's state: a 64-bit hash over all of its writable memory, that is
// every global of the module, in a form that does not depend on where things were placed in the
// address space. Linux (ELF) only.

#include <cstdint>

// Hashes the writable segments of the module that dlopen returned as handle. False when the
// module or its writable segments cannot be found.
//
// Native pointers stored in globals are hashed by what they point at, not by their value: a
// pointer into the module itself as its offset from the module's base (the register address
// cells, links between the module's tables), any other word in the range where the process's
// mappings lie (the heap, the stack, other libraries) as one fixed mark. The second kind (the
// mounted disc image, the renderer, the imported functions) moves with the length of a path
// argument or with address-space randomisation, and is not game state. Words are taken at 8-byte aligned
// addresses, where native pointers lie.
bool module_digest(void* handle, std::uint64_t& digest);
