// The message journal: the messages sent and posted to watched windows, in order, so a
// test can compare them with an expected table.
#pragma once

#include <windows.h>

namespace phone {

class Kernel;

class Journal {
public:
    explicit Journal(Kernel &kernel);
    ~Journal();
};

}  // namespace phone
