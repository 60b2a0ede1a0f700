// Modules and their resources: each program's compiled resources and the system
// resource library, read in their real binary formats.
#pragma once

#include <windows.h>

namespace phone {

class Kernel;
struct ProgramInfo;

class Modules {
public:
    explicit Modules(Kernel &kernel);
    ~Modules();
    // The instance handle of a process of this program.
    HINSTANCE load_program_module(const ProgramInfo &info);
};

}  // namespace phone
