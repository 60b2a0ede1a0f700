#include "phone/shell/shell.h"

namespace phone {

Shell::Shell(Kernel &) {}
Shell::~Shell() = default;

}  // namespace phone
