// PlaySoundW over the phone's one sound.
#include <windows.h>

#include "phone/kernel/kernel.h"
#include "phone/kernel/sound.h"

BOOL WINAPI PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound) {
    phone::Sound &sound = phone::kernel().sound();
    // No name stops what plays.
    if (!pszSound) {
        sound.stop();
        return TRUE;
    }
    // The phone plays its sounds asynchronously whatever the flags: a program never waits
    // for its ringing tone.
    sound.play((fdwSound & SND_LOOP) != 0);
    return TRUE;
}
