// The phone's regional settings, answered from ICU for the phone's locale.
#pragma once

#include <windows.h>

namespace phone {

class Kernel;

class Locale {
public:
    explicit Locale(Kernel &kernel);
    ~Locale();
};

}  // namespace phone
