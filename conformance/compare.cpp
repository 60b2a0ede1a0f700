// conformance-compare: the probes' lines under Wine against the same lines on the phone.
//
//   conformance-compare DIFFERENCES WINE_LINES PHONE_LINES
//
// A result line is "label value". Lines with the same label are compared; where they
// differ, DIFFERENCES must list that label with both values and a reason:
//
//   label | value under Wine | value on the phone | why
//
// ("(none)" for a side that printed no such line). A difference that is not listed, a
// listed one whose values changed, one that now agrees or whose label no probe prints
// any more all fail: the list says exactly where the phone departs from Wine and why.
// Exit 0 when everything is accounted for, 1 when not, 2 for a file that cannot be read.
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string kNone = "(none)";

struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string trim(const std::string &s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

struct Lines {
    std::vector<std::string> order;
    std::map<std::string, std::string> values;
};

Lines read_lines(const std::string &path) {
    std::ifstream in(path);
    if (!in) throw BadInput(path + ": cannot be read");
    Lines lines;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // Windows programs end lines with CR LF
        if (line.empty()) continue;
        std::size_t space = line.find(' ');
        std::string label = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (!lines.values.emplace(label, value).second)
            throw BadInput(path + ":" + std::to_string(n) + ": the label " + label + " comes twice");
        lines.order.push_back(label);
    }
    return lines;
}

struct Difference {
    std::string wine, phone, why;
    int line = 0;
};

std::map<std::string, Difference> read_differences(const std::string &path) {
    std::ifstream in(path);
    if (!in) throw BadInput(path + ": cannot be read");
    std::map<std::string, Difference> list;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream ss(t);
        for (std::string f; std::getline(ss, f, '|');) fields.push_back(trim(f));
        std::string where = path + ":" + std::to_string(n) + ": ";
        if (fields.size() != 4 || fields[0].empty() || fields[3].empty())
            throw BadInput(where + "expected 'label | under Wine | on the phone | why'");
        if (fields[1] == fields[2]) throw BadInput(where + "both sides have the same value");
        if (!list.emplace(fields[0], Difference{fields[1], fields[2], fields[3], n}).second)
            throw BadInput(where + fields[0] + " is listed twice");
    }
    return list;
}

std::string value_in(const Lines &lines, const std::string &label) {
    auto it = lines.values.find(label);
    return it == lines.values.end() ? kNone : it->second;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: conformance-compare DIFFERENCES WINE_LINES PHONE_LINES\n");
        return 2;
    }
    try {
        const std::map<std::string, Difference> listed = read_differences(argv[1]);
        const Lines wine = read_lines(argv[2]);
        const Lines phone = read_lines(argv[3]);

        std::vector<std::string> labels = wine.order;
        for (const std::string &l : phone.order)
            if (!wine.values.count(l)) labels.push_back(l);

        int agree = 0, deliberate = 0, faults = 0;
        std::set<std::string> seen;
        for (const std::string &label : labels) {
            seen.insert(label);
            std::string w = value_in(wine, label), p = value_in(phone, label);
            auto d = listed.find(label);
            if (w == p) {
                ++agree;
                if (d != listed.end()) {
                    std::printf("NOW AGREES  %s = %s (listed as a difference at line %d: remove it)\n", label.c_str(),
                                w.c_str(), d->second.line);
                    ++faults;
                }
            } else if (d == listed.end()) {
                std::printf("DIFFERS     %s: Wine %s, phone %s\n", label.c_str(), w.c_str(), p.c_str());
                ++faults;
            } else if (d->second.wine != w || d->second.phone != p) {
                std::printf("CHANGED     %s: Wine %s, phone %s (listed at line %d as Wine %s, phone %s)\n",
                            label.c_str(), w.c_str(), p.c_str(), d->second.line, d->second.wine.c_str(),
                            d->second.phone.c_str());
                ++faults;
            } else {
                ++deliberate;
            }
        }
        for (const auto &[label, d] : listed)
            if (!seen.count(label)) {
                std::printf("NO LINE     %s (listed at line %d, printed by no probe)\n", label.c_str(), d.line);
                ++faults;
            }
        std::printf("%zu lines: %d agree, %d deliberate differences, %d not accounted for\n", labels.size(), agree,
                    deliberate, faults);
        return faults ? 1 : 0;
    } catch (const BadInput &e) {
        std::fprintf(stderr, "conformance-compare: %s\n", e.what());
        return 2;
    }
}
