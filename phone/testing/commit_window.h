// For kill tests of the data folder: which step of a commit a killed phone was in, from
// the files it left behind, and whether the test process may fork a phone now.
#pragma once

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace phone::testing {

enum CommitWindow { Outside, Writing, Renaming, commit_window_count };
inline const char *const commit_window_names[] = {"outside a commit", "writing the .new files", "renaming them"};

inline CommitWindow commit_window_of(const std::filesystem::path &dir) {
    namespace fs = std::filesystem;
    if (fs::exists(dir / "commit")) return Renaming;
    if (fs::exists(dir / "registry.reg.new") || fs::exists(dir / "notifications.txt.new")) return Writing;
    return Outside;
}

// True once this process runs one thread alone (a phone's threads may take a moment to
// end after it has gone): a fork while a phone's thread holds a lock would leave the child
// waiting for it.
inline bool single_threaded() {
    namespace fs = std::filesystem;
    for (int tries = 0; tries < 500; ++tries) {
        if (std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()) == 1) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace phone::testing
