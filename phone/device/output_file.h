// The files a person or a script asks the front end for (a screenshot, a window dump):
// written whole or not at all, and when not, said why.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace phone {

// Writes bytes to file through a temporary file beside it, renamed over it, so a failed
// write leaves an earlier file of that name whole. Empty when written; otherwise the
// reason in the system's words ("No such file or directory"), and no temporary file is
// left behind.
std::string write_output_file(const std::filesystem::path &file, std::string_view bytes);

}  // namespace phone
