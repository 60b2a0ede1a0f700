// The phone's iexplore, the web browser: its whole command line is the address of the
// page it opens.
#include "phone/kernel/utf.h"
#include "phone/programs/page_resources.h"
#include "phone/programs/page_window.h"
#include "phone/programs/program_strings.h"
#include "phone/programs/programs.h"

namespace phone {

int IexploreMain(HINSTANCE instance, HINSTANCE, LPWSTR cmdline, int) {
    return run_page(instance,
                    Page{u"iexplore", load_program_string(instance, IDS_IEXPLORE_TITLE), {from_wide(cmdline)}});
}

}  // namespace phone
