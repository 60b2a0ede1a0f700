// The time pickers' format, built from the phone's regional settings.
#pragma once

#include "app/platform.h"

void BuildTimeFormat();
