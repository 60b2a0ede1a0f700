// For kill tests of the data folder: which step of a commit a killed phone was in, from
// the files it left behind.
#pragma once

#include <filesystem>

namespace phone::testing {

enum CommitWindow { Outside, Writing, Renaming, commit_window_count };
inline const char *const commit_window_names[] = {"outside a commit", "writing the .new files", "renaming them"};

inline CommitWindow commit_window_of(const std::filesystem::path &dir) {
    namespace fs = std::filesystem;
    if (fs::exists(dir / "commit")) return Renaming;
    if (fs::exists(dir / "registry.reg.new") || fs::exists(dir / "notifications.txt.new")) return Writing;
    return Outside;
}

}  // namespace phone::testing
