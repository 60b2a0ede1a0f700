// Test support: the words of a compiled resource file, language by language (its strings
// and its menus' item texts), and the check that a translation is whole: every string and
// menu of the English tables in every language, and no English left in them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace phone::testing {

inline constexpr std::uint16_t kUsEnglish = 0x0409;

struct LanguageWords {
    std::map<unsigned, std::u16string> strings;             // by string id
    std::map<unsigned, std::vector<std::u16string>> menus;  // by menu id: every item, popups' too
    std::set<std::u16string> all() const;                   // every text of either
};

// By LANGID, in the languages the file has.
std::map<std::uint16_t, LanguageWords> resource_words(const unsigned char *res, std::size_t size);

// A word that a language writes as English does ("Menu" in French).
using SameWord = std::pair<std::uint16_t, std::u16string>;

// Adds a failure for every string id and menu the US English tables have and a language
// lacks or leaves empty, every menu whose items differ in number, and every text of a
// language that is a text of the English tables, unless it is one of `same`.
void expect_translated(const std::map<std::uint16_t, LanguageWords> &words, const std::set<SameWord> &same);

}  // namespace phone::testing
