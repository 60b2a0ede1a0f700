// Modules and their resources: each program's compiled resources and the system
// resource library, read in their real binary formats.
#pragma once

#include <windows.h>

namespace phone {

class Kernel;

class Modules {
public:
    explicit Modules(Kernel &kernel);
    ~Modules();
};

}  // namespace phone
