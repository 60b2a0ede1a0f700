// Test support: names for the cases of parameterized tests. A test's name takes only
// letters, digits and underscores, so a case's description becomes its words joined by
// underscores ("every day is no selection" -> every_day_is_no_selection); characters
// beyond ASCII become their code point (U202F), so that names stay apart and stable.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace phone::testing {

std::string case_name(std::string_view text);
std::string case_name(std::u16string_view text);

// For INSTANTIATE_TEST_SUITE_P: names each case by one of its members,
// as in CaseNamer<&MaskCase::what>{}.
template <auto Member>
struct CaseNamer {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case> &info) const {
        return case_name(info.param.*Member);
    }
};

}  // namespace phone::testing
