#include "phone/testing/scratch_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace phone::testing {

ScratchFolder::ScratchFolder(std::string_view label) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("velun-" + std::string(label) + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make a scratch folder from " + pattern);
    path_ = name.data();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;  // a destructor must not throw; a folder left behind shows in the temp folder
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace phone::testing
