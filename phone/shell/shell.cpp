#include "phone/shell/shell.h"

namespace phone {

Shell::Shell(Kernel &) {}
Shell::~Shell() = default;
Shell::SoftKeys Shell::soft_keys() const { return {}; }
int Shell::volume() const { return 5; }

}  // namespace phone
