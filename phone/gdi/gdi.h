// GDI on cairo and pango: device contexts, stock objects, fonts, pens, brushes, lines
// and text, with a count of live objects per process.
#pragma once

#include <windows.h>

namespace phone {

class Kernel;

class Gdi {
public:
    explicit Gdi(Kernel &kernel);
    ~Gdi();
};

}  // namespace phone
