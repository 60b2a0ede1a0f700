// The phone's registry: an in-memory tree of keys with typed values whose bytes are kept
// exactly, persisted in the registry editor's text format.
#pragma once

#include <windows.h>

namespace phone {

class Kernel;

class Registry {
public:
    explicit Registry(Kernel &kernel);
    ~Registry();
    // Number of registry key handles a process still has open.
    std::size_t open_keys(DWORD pid) const;
};

}  // namespace phone
