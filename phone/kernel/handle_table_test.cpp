// The handle table: what it holds is what a plain map given the same adds and erases
// holds, through growing, shrinking and slots taken over from one another.
#include "phone/kernel/handle_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>

namespace phone {
namespace {

TEST(HandleTable, HoldsWhatAMapHoldsThroughAddsAndErases) {
    HandleTable<std::uint32_t, std::unique_ptr<int>> table;
    std::map<std::uint32_t, int> expected;
    std::mt19937 random(7);
    std::uint32_t next = 0x10000;
    auto check = [&] {
        ASSERT_EQ(table.size(), expected.size());
        auto order = table.in_order();
        ASSERT_EQ(order.size(), expected.size());
        auto it = expected.begin();
        for (const auto *entry : order) {
            EXPECT_EQ(entry->first, it->first);
            EXPECT_EQ(*entry->second, it->second);
            ++it;
        }
    };
    // Long-lived handles at the bottom (like stock objects) and a churn of short-lived
    // ones above them, in bursts that grow the table and let it shrink again.
    for (int round = 0; round < 40; ++round) {
        int burst = static_cast<int>(random() % 300);
        for (int i = 0; i < burst; ++i) {
            next += 4;
            table.add(next, std::make_unique<int>(static_cast<int>(next)));
            expected[next] = static_cast<int>(next);
        }
        int erases = static_cast<int>(random() % (expected.size() + 1));
        for (int i = 0; i < erases && !expected.empty(); ++i) {
            auto victim = std::next(expected.begin(), static_cast<long>(random() % expected.size()));
            if (victim->first < 0x10100) continue;
            int *held = table.find(victim->first);
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(*held, victim->second);
            table.erase(victim->first);
            EXPECT_EQ(table.find(victim->first), nullptr);
            expected.erase(victim);
        }
        check();
        for (auto &[h, v] : expected) ASSERT_NE(table.find(h), nullptr) << h;
        EXPECT_EQ(table.find(next + 4), nullptr) << "a handle not given out yet";
        EXPECT_EQ(table.find(0), nullptr);
    }
    // Everything gone: the table is empty and small again, and finds nothing.
    for (auto &[h, v] : expected) table.erase(h);
    expected.clear();
    check();
    EXPECT_EQ(table.find(0x10004), nullptr);
}

TEST(HandleTable, AnObjectStaysWhereItIsAsTheTableGrows) {
    HandleTable<std::uintptr_t, std::shared_ptr<int>> table;
    table.add(4, std::make_shared<int>(1));
    int *first = table.find(4);
    for (std::uintptr_t h = 8; h < 4000; h += 4) table.add(h, std::make_shared<int>(2));
    EXPECT_EQ(table.find(4), first);
    EXPECT_EQ(*table.pointer(4)->get(), 1);
}

}  // namespace
}  // namespace phone
