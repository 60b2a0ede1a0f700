#include "phone/testing/resource_words.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "phone/kernel/res_file.h"
#include "phone/kernel/resource_formats.h"
#include "phone/kernel/utf.h"

namespace phone::testing {

namespace {

constexpr std::uint16_t kRtMenu = 4;
constexpr std::uint16_t kRtString = 6;

void add_items(const std::vector<MenuItem> &items, std::vector<std::u16string> &out) {
    for (const MenuItem &item : items) {
        if (item.separator) continue;
        out.push_back(item.text);
        add_items(item.children, out);
    }
}

std::string language_name(std::uint16_t langid) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", langid);
    return buf;
}

}  // namespace

std::set<std::u16string> LanguageWords::all() const {
    std::set<std::u16string> out;
    for (const auto &[id, text] : strings) out.insert(text);
    for (const auto &[id, items] : menus) out.insert(items.begin(), items.end());
    return out;
}

std::map<std::uint16_t, LanguageWords> resource_words(const unsigned char *res, std::size_t size) {
    std::map<std::uint16_t, LanguageWords> words;
    const ResourceDirectory dir = ResourceDirectory::parse(res, size);
    for (const ResourceEntry &e : dir.entries()) {
        if (!e.name.id) continue;
        if (e.type == NameOrId::ordinal(kRtString)) {
            for (unsigned i = 0; i < 16; ++i) {
                const std::optional<StringSlot> slot = locate_string(res + e.offset, e.size, i);
                if (!slot) continue;
                std::u16string text(slot->length, u'\0');
                std::memcpy(text.data(), res + e.offset + slot->offset, slot->length * sizeof(char16_t));
                words[e.language].strings[(*e.name.id - 1u) * 16u + i] = text;
            }
        } else if (e.type == NameOrId::ordinal(kRtMenu)) {
            add_items(parse_menu_template(res + e.offset, e.size).items, words[e.language].menus[*e.name.id]);
        }
    }
    return words;
}

void expect_translated(const std::map<std::uint16_t, LanguageWords> &words, const std::set<SameWord> &same) {
    auto english_it = words.find(kUsEnglish);
    ASSERT_NE(english_it, words.end()) << "no US English tables";
    const LanguageWords &english = english_it->second;
    const std::set<std::u16string> english_texts = english.all();
    for (const auto &[language, own] : words) {
        if (language == kUsEnglish) continue;
        SCOPED_TRACE("language " + language_name(language));
        for (const auto &[id, text] : english.strings) {
            auto it = own.strings.find(id);
            EXPECT_TRUE(it != own.strings.end() && !it->second.empty()) << "string " << id << " is missing";
        }
        for (const auto &[id, items] : english.menus) {
            auto it = own.menus.find(id);
            if (it == own.menus.end()) {
                ADD_FAILURE() << "menu " << id << " is missing";
                continue;
            }
            EXPECT_EQ(it->second.size(), items.size()) << "menu " << id;
        }
        for (const std::u16string &text : own.all())
            EXPECT_FALSE(english_texts.count(text) && !same.count({language, text}))
                << "English left: \"" << to_utf8(text) << "\"";
    }
}

}  // namespace phone::testing
