// The phone's store of scheduled user notifications.
#pragma once

#include <windows.h>

namespace phone {

class Kernel;

class Notifications {
public:
    explicit Notifications(Kernel &kernel);
    ~Notifications();
};

}  // namespace phone
