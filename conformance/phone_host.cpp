// conformance-phone: runs one probe as a program on a booted phone, headless, and passes
// its result lines through. The probe's entry point is its WinMain, built under its own
// name so that every probe fits in this one executable.
//
//   conformance-phone PROBE     prints the probe's lines; exit 0, or 1 when the probe
//                               failed to run (its exit code or the phone's message on stderr)
//   conformance-phone --list    prints the probes' names, one a line
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "phone/device/phone.h"

#define PROBE(name) int WINAPI probe_##name(HINSTANCE, HINSTANCE, LPWSTR, int);
#include "conformance/probes.def"
#undef PROBE

extern const unsigned char conformance_resources_res[];
extern const std::size_t conformance_resources_res_size;

namespace {

struct Probe {
    const char *name;
    phone::ProgramEntry entry;
};

const Probe kProbes[] = {
#define PROBE(name) {#name, &probe_##name},
#include "conformance/probes.def"
#undef PROBE
};

int run(const Probe &probe) {
    phone::Phone phone;
    // Every probe carries the resource probe's resources, as every probe .exe does under Wine.
    phone.add_program({probe.name, probe.entry, conformance_resources_res, conformance_resources_res_size});
    phone::Process *p = phone.launch(probe.name);
    std::optional<int> code = p ? phone.exit_code(p) : std::nullopt;
    if (!code) {
        std::fprintf(stderr, "conformance-phone: probe %s did not end\n", probe.name);
        return 1;
    }
    if (*code != 0) {
        std::fprintf(stderr, "conformance-phone: probe %s ended with %d\n", probe.name, *code);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Probe &p : kProbes) std::printf("%s\n", p.name);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: conformance-phone PROBE | --list\n");
        return 2;
    }
    for (const Probe &p : kProbes) {
        if (std::strcmp(argv[1], p.name) != 0) continue;
        try {
            return run(p);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "conformance-phone: probe %s: %s\n", p.name, e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "conformance-phone: no probe named %s (--list names them)\n", argv[1]);
    return 2;
}
