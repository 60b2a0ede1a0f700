// The Windows Mobile shell: full-screen dialogs, menu bars and their soft keys, hardware
// key take-overs, the phone's volume.
#pragma once

#include <windows.h>

#include <string>

namespace phone {

class Kernel;

class Shell {
public:
    explicit Shell(Kernel &kernel);
    ~Shell();

    // What the soft-key bar shows for the foreground window: the labels of its menu
    // bar's two buttons (empty when it has none).
    struct SoftKeys {
        std::u16string left, right;
        bool left_enabled = false, right_enabled = false;
    };
    SoftKeys soft_keys() const;
    // The phone's ringer volume, 0..10; Volume Up and Down change it when no program
    // has taken those keys over.
    int volume() const;
};

}  // namespace phone
