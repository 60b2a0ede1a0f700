#include "alarms/time_format.h"

// Built from the locale once the regional settings can be read.
void BuildTimeFormat()
{
}
