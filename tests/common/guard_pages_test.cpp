// The guard-page heap itself, in a region small enough to be gone through many times: blocks
// beyond what the region holds at once, freed pages out of reach through their quarantine,
// a page out of reach on each side of every block, and zeroed blocks zero on pages used before.

#include "common/guard_pages.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <vector>

#include "host/system_calls.h"

namespace {
constexpr size_t kPage = 4096;
constexpr size_t kRegionPages = 1024;
constexpr size_t kQuarantinePages = kRegionPages / 4;

DWORD PageState(const uint8_t* page) {
    MEMORY_BASIC_INFORMATION info = {};
    if (!VirtualQuery(page, &info, sizeof info)) return 0;
    return info.State;
}

struct Held {
    uint8_t* block;
    size_t pages;
    int32_t lastRound;  // freed in this round
};

struct Freed {
    uint8_t* block;
    size_t pages;
    size_t freedBefore;  // pages freed before it, itself included
};

bool Overlap(const uint8_t* a, size_t aPages, const uint8_t* b, size_t bPages) {
    return a < b + bPages * kPage && b < a + aPages * kPage;
}

// Blocks of whole pages start on their first page on either side, so that a test knows their
// pages. Thousands of blocks of one to three pages go through a region of 1024 pages many times
// over.
TEST(GuardPages, ReusesFreedPagesOnlyAfterTheirQuarantineAndGuardsEveryBlock) {
    InstallGuardPages(GuardSide::kEnd, false, kRegionPages * kPage);
    const size_t madeBefore = GuardPageBlocksMade();
    std::list<Held> held;
    std::vector<Freed> freed;
    size_t freedPages = 0;
    uint32_t seed = 7;
    for (int32_t round = 0; round < 6000; ++round) {
        seed = seed * 1664525u + 1013904223u;
        const size_t pages = 1 + (seed >> 24) % 3;
        const bool zeroed = (seed >> 16) % 4 == 0;
        uint8_t* block = static_cast<uint8_t*>(zeroed ? gSystem.allocateZeroed(pages, kPage)
                                                      : gSystem.reallocate(nullptr, pages * kPage));
        ASSERT_NE(block, nullptr) << "round " << round;
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % kPage, 0u) << "round " << round;
        for (size_t page = 0; page < pages; ++page)
            ASSERT_EQ(PageState(block + page * kPage), DWORD(MEM_COMMIT)) << "round " << round;
        EXPECT_NE(PageState(block - kPage), DWORD(MEM_COMMIT)) << "round " << round;
        EXPECT_NE(PageState(block + pages * kPage), DWORD(MEM_COMMIT)) << "round " << round;
        if (zeroed) {
            for (size_t i = 0; i < pages * kPage; ++i)
                ASSERT_EQ(block[i], 0) << "round " << round << ", byte " << i;
        }
        // Blocks freed with no more than a quarter of the region freed after them are in their
        // quarantine: never given out (and so still out of reach, as they were when freed).
        for (auto it = freed.rbegin(); it != freed.rend(); ++it) {
            if (freedPages - it->freedBefore > kQuarantinePages) break;
            ASSERT_FALSE(Overlap(block, pages, it->block, it->pages)) << "round " << round;
        }
        memset(block, 0xA5, pages * kPage);
        // Most blocks live for twenty rounds, every sixteenth for three hundred: freed, those
        // lie anywhere ahead of where new blocks are being placed.
        held.push_back({block, pages, round + (round % 16 == 0 ? 300 : 20)});
        for (auto it = held.begin(); it != held.end();) {
            if (it->lastRound > round) {
                ++it;
                continue;
            }
            gSystem.release(it->block);
            for (size_t page = 0; page < it->pages; ++page)
                ASSERT_NE(PageState(it->block + page * kPage), DWORD(MEM_COMMIT))
                    << "round " << round;
            freedPages += it->pages;
            freed.push_back({it->block, it->pages, freedPages});
            it = held.erase(it);
        }
    }
    for (const Held& h : held) gSystem.release(h.block);
    RemoveGuardPages();
    EXPECT_EQ(GuardPageBlocksMade() - madeBefore, 6000u);
    EXPECT_EQ(GuardPageBlocksRefused(), 0u);
    EXPECT_GT(freedPages, 10 * kRegionPages) << "the region was gone through many times";
}
}  // namespace
