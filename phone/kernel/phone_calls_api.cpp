// The phone's own calls for its own programs (<phone_calls.h>), on the calling thread's phone.
#include <phone_calls.h>

#include "phone/kernel/kernel.h"
#include "phone/kernel/locale.h"

namespace phone {

void log_event(std::string_view event, std::vector<LogField> fields) { kernel().log(event, std::move(fields)); }

std::u16string short_date_picture() { return kernel().locale().short_date_picture(); }

void set_hour_clock(bool twenty_four) { kernel().locale().set_hour_clock(twenty_four); }

}  // namespace phone
