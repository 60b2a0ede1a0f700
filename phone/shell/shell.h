// The Windows Mobile shell: full-screen dialogs, menu bars and their soft keys, hardware
// key take-overs.
#pragma once

#include <windows.h>

namespace phone {

class Kernel;

class Shell {
public:
    explicit Shell(Kernel &kernel);
    ~Shell();
};

}  // namespace phone
