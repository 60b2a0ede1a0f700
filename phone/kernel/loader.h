// The phone's program loader: every process runs a copy of its program's image of its own.
//
// A program of the phone's table is a shared module of its own (NAME.so), as a program on
// the device is an executable: its code, and its file-scope data as the image defines it.
// The platform functions the module calls resolve against the executable that hosts the
// phone, which exports them. The dynamic linker hands out one copy per file, so each
// process's copy is loaded from a file of its own: the module's file while no other copy is
// loaded from it, else the image's bytes, read once, in an anonymous memory file opened
// through /proc/self/fd. Two processes of one program never share a static, and a second
// run never inherits the first's. A copy is done with when its process has ended and
// everything the process held is released, which runs its static destructors.
//
// A copy that is done with is closed, and its file then serves the next copy; or, once a
// second copy of the image has shown that its data can be written again as the dynamic
// linker wrote it (loader.cpp says what that takes), one copy is kept: the next process of
// the program gets it with its writable data written again as the image defines it and its
// static constructors run, as a load would leave it, without loading it again.
//
// A module is looked for in the folder "programs" beside the executable, then in the
// build's folder of programs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace phone {

// A program module that could not be found, read or loaded; the message says which and why.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The symbol every program module exports: its start-up code, which calls the program's
// entry point (phone/kernel/program_start.cpp).
inline constexpr const char *kProgramStartSymbol = "velun_program_start";

// A program's image as the loader keeps it (loader.cpp).
struct ProgramImage;

// One process's copy of a program's image, open for as long as it lives.
class LoadedProgram {
public:
    // Loads a fresh copy of the module NAME.so. Throws LoadError.
    explicit LoadedProgram(std::string_view module);
    ~LoadedProgram();
    LoadedProgram(const LoadedProgram &) = delete;
    LoadedProgram &operator=(const LoadedProgram &) = delete;

    int (*entry() const)(HINSTANCE, HINSTANCE, LPWSTR, int) { return entry_; }
    const std::string &path() const { return path_; }
    // Whether this copy was another process's, set back to the image's data, rather than
    // loaded afresh.
    bool set_back() const { return set_back_; }

private:
    int take_file(std::string_view module);
    void give_back_file();
    void learn_reset(bool located);
    bool take_kept();
    bool keep();

    std::shared_ptr<ProgramImage> image_;
    std::string path_;
    int file_ = -1;  // the copy's memory file, open while the copy is; -1 for the image's own
    void *handle_ = nullptr;
    std::uintptr_t base_ = 0;  // where the copy is loaded
    bool set_back_ = false;
    int (*entry_)(HINSTANCE, HINSTANCE, LPWSTR, int) = nullptr;
};

// Where the module NAME.so is: the first of the folders above that holds it. Throws
// LoadError, naming the folders, when none does.
std::string find_program_module(std::string_view module);

}  // namespace phone
