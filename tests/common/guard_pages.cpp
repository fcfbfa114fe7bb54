// The guard-page heap: one reserved region handed out page by page, a table of the blocks' sizes
// by their first page, and a quarantine that keeps freed pages from being given out again until
// more than a quarter of the region has been freed after them.

#include "common/guard_pages.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/system_calls.h"

namespace {
constexpr size_t kPage = 4096;
// Address space only: pages are committed as blocks take them. A 32-bit process has 2 GB of
// it, of which the region takes a quarter; used once and never again, the region would run out
// within a few renders there, so freed pages come back after their quarantine.
constexpr size_t kDefaultRegionBytes = sizeof(void*) == 8 ? size_t(1) << 35 : size_t(1) << 29;
// Blocks are as aligned as the C heap's, so that aligned vector loads still work.
constexpr size_t kAlign = 16;
// Freed blocks waiting for reuse, oldest first (more only when the table is full).
constexpr size_t kQuarantineBlocks = size_t(1) << 16;

struct QuarantinedBlock {
    size_t firstPage, pages;
};

struct GuardHeap {
    uint8_t* region;
    size_t regionPages;
    size_t* sizes;    // per page of the region: 1 + the size of the block starting there
    uint8_t* taken;   // per page: 1 while a block or the quarantine holds it
    size_t nextPage;  // where the search for free pages goes on (the last block's guard page)
    QuarantinedBlock quarantine[kQuarantineBlocks];  // a ring of freed blocks, oldest at oldest
    size_t oldest, waiting, waitingPages;
    SRWLOCK lock;
    GuardSide side;
    std::atomic<bool> arrays;
    std::atomic<bool> everyNew;
    std::atomic<size_t> made, freed, refused;
    void* (*oldReallocate)(void*, size_t);
    void* (*oldAllocateZeroed)(size_t, size_t);
    void (*oldRelease)(void*);
};
GuardHeap gHeap;  // all zero: no region yet, the lock free

bool Owned(const void* block) {
    const uint8_t* p = static_cast<const uint8_t*>(block);
    return gHeap.region && p >= gHeap.region && p < gHeap.region + gHeap.regionPages * kPage;
}

[[noreturn]] void Fail(const char* what, const void* block) {
    fprintf(stderr, "guard pages: %s %p\n", what, block);
    fflush(stderr);
    // A fault here gives the backtrace of the caller.
    *static_cast<volatile int*>(nullptr) = 0;
    abort();
}

bool ReserveRegion(size_t regionBytes) {
    if (gHeap.region) return true;
    const size_t pages = (regionBytes ? regionBytes : kDefaultRegionBytes) / kPage;
    void* region = VirtualAlloc(nullptr, pages * kPage, MEM_RESERVE, PAGE_NOACCESS);
    void* sizes =
        VirtualAlloc(nullptr, pages * sizeof(size_t), MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    void* taken = VirtualAlloc(nullptr, pages, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!region || !sizes || !taken) return false;
    gHeap.region = static_cast<uint8_t*>(region);
    gHeap.regionPages = pages;
    gHeap.sizes = static_cast<size_t*>(sizes);
    gHeap.taken = static_cast<uint8_t*>(taken);
    gHeap.nextPage = 0;
    return true;
}

size_t PagesOf(size_t bytes) {
    const size_t rounded = (std::max<size_t>(bytes, 1) + kAlign - 1) / kAlign * kAlign;
    return (rounded + kPage - 1) / kPage;
}

// The first page of a run of free pages long enough for the block and a free page on each side
// of it (its guards, which neighbours may share), searched from nextPage on and then once from
// the start; 0 when there is none (page 0 is never a block's, as a guard always comes first).
// Under the lock.
size_t FindPages(size_t pages) {
    const size_t wanted = pages + 2;
    for (size_t lap = 0; lap < 2; ++lap) {
        const size_t from = lap == 0 ? gHeap.nextPage : 0;
        const size_t to =
            lap == 0 ? gHeap.regionPages : std::min(gHeap.nextPage + wanted, gHeap.regionPages);
        size_t run = 0;
        for (size_t page = from; page < to; ++page) {
            run = gHeap.taken[page] ? 0 : run + 1;
            if (run == wanted) return page - wanted + 2;
        }
    }
    return 0;
}

// Under the lock: the oldest freed block leaves the quarantine, its pages free for new blocks.
void ReleaseOldest() {
    const QuarantinedBlock& block = gHeap.quarantine[gHeap.oldest];
    memset(gHeap.taken + block.firstPage, 0, block.pages);
    gHeap.waitingPages -= block.pages;
    gHeap.oldest = (gHeap.oldest + 1) % kQuarantineBlocks;
    --gHeap.waiting;
}

// Null when no free pages are left (arrays then fail as on a full heap; operator new falls back
// to the C heap).
void* GuardAllocate(size_t bytes) {
    const size_t pages = PagesOf(bytes);
    AcquireSRWLockExclusive(&gHeap.lock);
    size_t first = FindPages(pages);
    // Rather than refuse, freed pages leave their quarantine early, oldest first.
    while (first == 0 && gHeap.waiting > 0) {
        ReleaseOldest();
        first = FindPages(pages);
    }
    uint8_t* start = gHeap.region + first * kPage;
    if (first == 0 || !VirtualAlloc(start, pages * kPage, MEM_COMMIT, PAGE_READWRITE)) {
        ReleaseSRWLockExclusive(&gHeap.lock);
        gHeap.refused.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    memset(gHeap.taken + first, 1, pages);
    gHeap.nextPage = first + pages;
    const size_t rounded = (std::max<size_t>(bytes, 1) + kAlign - 1) / kAlign * kAlign;
    uint8_t* block = gHeap.side == GuardSide::kEnd ? start + pages * kPage - rounded : start;
    gHeap.sizes[(block - gHeap.region) / kPage] = bytes + 1;
    ReleaseSRWLockExclusive(&gHeap.lock);
    gHeap.made.fetch_add(1, std::memory_order_relaxed);
    return block;
}

size_t GuardSize(void* block) {
    if (reinterpret_cast<uintptr_t>(block) % kAlign) Fail("not a block start:", block);
    AcquireSRWLockShared(&gHeap.lock);
    const size_t size = gHeap.sizes[(static_cast<uint8_t*>(block) - gHeap.region) / kPage];
    ReleaseSRWLockShared(&gHeap.lock);
    if (size == 0) Fail("freed twice or never made:", block);
    return size - 1;
}

void GuardFree(void* block) {
    const size_t pages = PagesOf(GuardSize(block));
    const size_t first = (static_cast<uint8_t*>(block) - gHeap.region) / kPage;
    AcquireSRWLockExclusive(&gHeap.lock);
    gHeap.sizes[first] = 0;
    VirtualFree(gHeap.region + first * kPage, pages * kPage, MEM_DECOMMIT);
    // The oldest leaves once more than a quarter of the region has been freed after it.
    while (gHeap.waiting > 0 && (gHeap.waiting == kQuarantineBlocks ||
                                 gHeap.waitingPages - gHeap.quarantine[gHeap.oldest].pages + pages >
                                     gHeap.regionPages / 4))
        ReleaseOldest();
    gHeap.quarantine[(gHeap.oldest + gHeap.waiting) % kQuarantineBlocks] = {first, pages};
    ++gHeap.waiting;
    gHeap.waitingPages += pages;
    ReleaseSRWLockExclusive(&gHeap.lock);
    gHeap.freed.fetch_add(1, std::memory_order_relaxed);
}

void* Reallocate(void* block, size_t bytes) {
    if (block && !Owned(block)) return gHeap.oldReallocate(block, bytes);
    // Removed: a block of the guard heap moves to the C heap.
    void* fresh = gHeap.arrays.load() ? GuardAllocate(bytes) : gHeap.oldReallocate(nullptr, bytes);
    if (!fresh) return nullptr;
    if (block) {
        memcpy(fresh, block, std::min(bytes, GuardSize(block)));
        GuardFree(block);
    }
    return fresh;
}

void* AllocateZeroed(size_t count, size_t size) {
    if (size && count > SIZE_MAX / size) return nullptr;
    return GuardAllocate(count * size);  // committed pages are zero
}

void Release(void* block) {
    if (!block) return;
    if (Owned(block))
        GuardFree(block);
    else
        gHeap.oldRelease(block);
}

void* NewBlock(size_t bytes) {
    if (gHeap.everyNew.load(std::memory_order_relaxed))
        if (void* block = GuardAllocate(bytes)) return block;
    return malloc(std::max<size_t>(bytes, 1));
}

void DeleteBlock(void* block) {
    if (!block) return;
    if (Owned(block))
        GuardFree(block);
    else
        free(block);
}
}  // namespace

void* operator new(size_t bytes) {
    if (void* block = NewBlock(bytes)) return block;
    throw std::bad_alloc();
}
void* operator new[](size_t bytes) {
    return operator new(bytes);
}
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
    return NewBlock(bytes);
}
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept {
    return NewBlock(bytes);
}
void operator delete(void* block) noexcept {
    DeleteBlock(block);
}
void operator delete[](void* block) noexcept {
    DeleteBlock(block);
}
void operator delete(void* block, size_t) noexcept {
    DeleteBlock(block);
}
void operator delete[](void* block, size_t) noexcept {
    DeleteBlock(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    DeleteBlock(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    DeleteBlock(block);
}

void InstallGuardPages(GuardSide side, bool everyNew, size_t regionBytes) {
    if (gHeap.arrays.load() || !ReserveRegion(regionBytes)) return;
    gHeap.side = side;
    gHeap.oldReallocate = gSystem.reallocate;
    gHeap.oldAllocateZeroed = gSystem.allocateZeroed;
    gHeap.oldRelease = gSystem.release;
    gSystem.reallocate = Reallocate;
    gSystem.allocateZeroed = AllocateZeroed;
    gSystem.release = Release;
    gHeap.arrays.store(true);
    gHeap.everyNew.store(everyNew);
}

void RemoveGuardPages() {
    if (!gHeap.arrays.load()) return;
    gHeap.everyNew.store(false);
    // Blocks of the guard heap may still be in the arrays: their resizes and frees keep
    // finding it, since Reallocate and Release tell the blocks apart by their address.
    gSystem.allocateZeroed = gHeap.oldAllocateZeroed;
    gHeap.arrays.store(false);
}

size_t GuardPageBlocksMade() {
    return gHeap.made.load();
}

size_t GuardPageBlocksFreed() {
    return gHeap.freed.load();
}

size_t GuardPageBlocksRefused() {
    return gHeap.refused.load();
}

void InstallGuardPagesFromEnvironment() {
    if (gHeap.arrays.load()) return;
    const char* mode = getenv("GREYLOOM_GUARD_PAGES");
    if (!mode || !*mode) return;
    const GuardSide side = strncmp(mode, "start", 5) == 0 ? GuardSide::kStart : GuardSide::kEnd;
    InstallGuardPages(side, strstr(mode, "+new") != nullptr);
    fprintf(stderr, "guard pages: %s\n", mode);
}

namespace {
// Before any test: a program linked with the guard heap can be searched with it by hand.
const bool gFromEnvironment = (InstallGuardPagesFromEnvironment(), true);
}  // namespace
