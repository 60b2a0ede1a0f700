// The phone's settings program. (Its behaviour arrives with the work that needs it; until
// then a start of it runs and ends at once with 0.)
#include "phone/programs/programs.h"

namespace phone {

int SettingsMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return 0; }

}  // namespace phone
