// phone::NotIdle: what the test driver and the front end get when a run of the phone does
// not reach idle within the step budget.
#pragma once

#include <stdexcept>

namespace phone {

// A run that did not reach idle within the step budget: a program that never waits. The
// message names its thread and what it was doing.
struct NotIdle : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace phone
