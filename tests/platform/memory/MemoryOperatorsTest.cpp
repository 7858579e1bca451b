// The replaced global operators and the root heap behind them. This program links the memory-operators object,
// so every new and delete in it (gtest's own included) goes through the root heap.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/allocator/CoreAllocator.h"
#include "runtime/allocator/SharedAllocator.h"
#include "runtime/allocator/VimbleGeneralAllocator.h"
#include "tests/support/Instrumentation.h"
#include "tests/support/LogCapture.h"

using Qel::Allocator::GeneralAllocator;

namespace {

#if defined(QV_SANITIZER_ADDRESS)
// GTEST_SKIP returns from the enclosing function, so the macro has to stand directly in a test
// body, ahead of the first allocation that the test judges.
#define SKIP_WITHOUT_OPERATORS() GTEST_SKIP() << "the sanitizer keeps its own operators"
#else
// An expression without effect, so that the call with its semicolon is still one valid statement
// in builds that run the test.
#define SKIP_WITHOUT_OPERATORS() (void)0
#endif

GeneralAllocator* Root() {
    return Qel::Vimble::GetRootAllocator();
}

// Hides a pointer's origin from the compiler's allocation tracking, for the deliberate cases below.
__attribute__((noinline)) void* Opaque(void* p) {
    // A volatile write followed by a volatile read must really happen, so the compiler can no
    // longer tell that the returned pointer came from malloc or was already freed.
    void* volatile hidden = p;
    return hidden;
}

// The same trick for sizes: the compiler cannot see a constant such as 1 << 60 and so cannot warn
// about the request or decide its outcome while compiling.
size_t Opaque(size_t n) {
    volatile size_t hidden = n;
    return hidden;
}

}  // namespace

// Not skipped under the sanitizer: the heap is reached through its accessor here and no block from
// an operator is involved.
TEST(MemoryOperators, RootHeapExistsBeforeMainWithItsFirstCore) {
    GeneralAllocator* root = Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, Qel::Allocator::GetQelGeneralAllocator());
    EXPECT_STREQ(root->GetName(), "QelmCoreRoot");
    GeneralAllocator::CoreBlock* head = root->GetCoreBlockList();
    // The list is circular and its head is only an anchor, not a core. Stepping back from the head
    // therefore gives the core at the far end, and getting the head itself back would mean the
    // list is empty.
    GeneralAllocator::CoreBlock* oldest = head->mpPrevCoreBlock;
    ASSERT_NE(oldest, head);
    // The first core is 16 MiB plus one 4096-byte page: 16777216 + 4096 = 16781312 bytes.
    EXPECT_EQ(oldest->mnSize, 16u * 1024 * 1024 + 4096);
    EXPECT_TRUE(root->ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(MemoryOperators, EveryFormServesFromTheRootHeap) {
    SKIP_WITHOUT_OPERATORS();
    GeneralAllocator* root = Root();
    void* a = ::operator new(10);
    void* b = ::operator new[](1000);
    void* c = ::operator new(5000, std::nothrow);
    void* d = ::operator new[](20, std::nothrow);
    for (void* p : {a, b, c, d}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        // ValidateAddress hands the pointer back when it belongs to a live block of this heap,
        // which proves that the operator was served from the root heap and not from malloc.
        EXPECT_EQ(root->ValidateAddress(p, 1), p);
    }
#if defined(__cpp_sized_deallocation)
    ::operator delete(a, size_t(10));
    ::operator delete[](d, size_t(20));
#else
    ::operator delete(a);
    ::operator delete[](d);
#endif
    ::operator delete[](b);
    ::operator delete(c, std::nothrow);
    EXPECT_TRUE(root->ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(MemoryOperators, ZeroByteArrayIsARealBlock) {
    SKIP_WITHOUT_OPERATORS();
    char* p = new char[0];
    ASSERT_NE(p, nullptr);
    // A request for zero bytes still has to own distinct storage, and the heap rounds it up to a
    // block with 24 usable bytes.
    EXPECT_EQ(Root()->GetUsableSize(p), 24u);
    delete[] p;
}

TEST(MemoryOperators, AlignedForms) {
    for (size_t alignment : {16u, 32u, 64u, 256u, 4096u}) {
        for (size_t size : {1u, 64u, 3000u}) {
            // Five alignments times three sizes, each once through the throwing scalar form and
            // once through the nothrow array form. Size 1 with alignment 4096 is the case where
            // the padding dwarfs the block.
            void* p = ::operator new(size, std::align_val_t(alignment));
            void* q = ::operator new[](size, std::align_val_t(alignment), std::nothrow);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % alignment, 0u) << alignment;
#if defined(__cpp_sized_deallocation)
            ::operator delete(p, size, std::align_val_t(alignment));
#else
            ::operator delete(p, std::align_val_t(alignment));
#endif
            ::operator delete[](q, std::align_val_t(alignment), std::nothrow);
        }
    }
    // An alignment of 128 is above what plain operator new promises, so the array below is
    // allocated through the align_val_t forms without naming them: 3 * 128 = 384 bytes.
    struct alignas(128) Wide {
        char bytes[128];
    };
    auto wide = std::make_unique<Wide[]>(3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.get()) % 128, 0u);
}

TEST(MemoryOperators, DeleteOfForeignMemoryGoesToTheCLibrary) {
    SKIP_WITHOUT_OPERATORS();
    ::operator delete(nullptr);
    ::operator delete[](nullptr);
    void* p = std::malloc(100);
    ASSERT_NE(p, nullptr);
    // Establishes the precondition of the test: the block lies outside the root heap, so operator
    // delete has to tell it apart from its own blocks.
    EXPECT_FALSE(Qel::Allocator::RootHeapOwns(p));
    // A sound run under valgrind shows that this reached free.
    ::operator delete(Opaque(p));
    // 1 MiB is large enough for a C library to map separately, so this block may lie far away from
    // the small one above.
    void* big = std::malloc(1 << 20);
    ::operator delete[](Opaque(big));
}

TEST(MemoryOperators, DebugFormsUseTheFlags) {
    // These overloads carry a name, flags, a file and a line. They are not the standard forms a
    // sanitizer supplies, which is why the test needs no skip.
    void* high = ::operator new(100, "test", GeneralAllocator::kAllocationFlagHigh, 0u, __FILE__, __LINE__);
    void* low = ::operator new[](100, "test", 0, 0u, __FILE__, __LINE__);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(low, nullptr);
    GeneralAllocator* root = Root();
    // High and low are told apart by the fence, so the comparison means something only once the
    // heap has one.
    if (root->GetHighFence()) {
        EXPECT_TRUE(root->IsAddressHigh(high));
        EXPECT_FALSE(root->IsAddressHigh(low));
    }
    // Alignment 64 with offset 16: the byte 16 past the start is aligned, not the start itself. An
    // address ending in 48 within its 64-byte line fits, since 48 + 16 = 64.
    void* aligned = ::operator new(40, 64u, 16u, "test", 0, 0u, __FILE__, __LINE__);
    EXPECT_EQ((reinterpret_cast<uintptr_t>(aligned) + 16) % 64, 0u);
    ::operator delete(high, "test", 0, 0u, __FILE__, __LINE__);
    ::operator delete[](low, "test", 0, 0u, __FILE__, __LINE__);
    ::operator delete(aligned, 64u, 16u, "test", 0, 0u, __FILE__, __LINE__);
    EXPECT_TRUE(root->ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(MemoryOperators, DefaultAllocatorIsOneObjectOverTheRootHeap) {
    auto* a = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
    EXPECT_EQ(a, Qel::Allocator::ICoreAllocator::GetDefaultAllocator());
    // Sized before the threads start, so the references they capture stay valid and each thread
    // writes a slot of its own without a lock.
    std::vector<Qel::Allocator::ICoreAllocator*> seen(8);
    std::vector<std::thread> threads;
    for (auto& s : seen) threads.emplace_back([&s] { s = Qel::Allocator::ICoreAllocator::GetDefaultAllocator(); });
    for (auto& t : threads) t.join();
    for (auto* s : seen) EXPECT_EQ(s, a);
    void* p = a->Alloc(300, "test", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Root()->ValidateAddress(p, 1), p);
    a->Free(p, 0);
    // Once freed, the same address must no longer validate as a live block. Opaque keeps the
    // compiler from noticing that a freed pointer is still in use.
    EXPECT_EQ(Root()->ValidateAddress(Opaque(p), 1), nullptr);
}

TEST(MemoryOperators, ListenersAreAcceptedAndIgnored) {
    Qel::Vimble::GeneralAllocator heap;
    EXPECT_STREQ(heap.GetName(), "AnonymousVimbleAllocator");
    EXPECT_TRUE(heap.AddAllocatorListener(nullptr));
    heap.RemoveAllocatorListener(nullptr);
}

TEST(MemoryOperators, NothrowFormsReturnNullWhenTheHeapCannot) {
    SKIP_WITHOUT_OPERATORS();
    // The size is nine below 2^64, so adding a header or rounding up to the alignment could wrap
    // round to a tiny request. The sizes of 1 << 60 below do not wrap; they are simply more than
    // can be obtained.
    EXPECT_EQ(::operator new(Opaque(~size_t(0) - 8), std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](Opaque(size_t(1) << 60), std::nothrow), nullptr);
    EXPECT_EQ(::operator new(Opaque(size_t(1) << 60), std::align_val_t(64), std::nothrow), nullptr);
}

namespace {
int gHandlerCalls = 0;
struct HandlerGaveUp {};
// Operator new calls the handler after each failed attempt and tries again when it returns.
// Returning twice and throwing on the third call shows the loop and also ends it.
void GiveUpOnThirdCall() {
    if (++gHandlerCalls == 3) {
        // Uninstalled before the throw, so that a later failing allocation does not meet this
        // handler again.
        std::set_new_handler(nullptr);
        throw HandlerGaveUp();
    }
}
}  // namespace

TEST(MemoryOperators, ThrowingFormsRunTheNewHandlerLoop) {
    SKIP_WITHOUT_OPERATORS();
    // Starts from zero so that the count also holds when the test is repeated within one process.
    gHandlerCalls = 0;
    std::set_new_handler(GiveUpOnThirdCall);
    // HandlerGaveUp is unrelated to std::bad_alloc, so catching it proves that the exception came
    // from the handler and passed through operator new.
    EXPECT_THROW(static_cast<void>(::operator new(Opaque(size_t(1) << 60))), HandlerGaveUp);
    EXPECT_EQ(gHandlerCalls, 3);
}

TEST(MemoryOperatorsDeathTest, ThrowingFormsEndTheProgramWithoutAHandler) {
    SKIP_WITHOUT_OPERATORS();
    // The threadsafe style runs the test program afresh for the child instead of going on from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against the child's standard error, so the log has to be sent there
    // before the allocation fails.
    EXPECT_DEATH(
        {
            qv_test::LogToStandardError log;
            std::set_new_handler(nullptr);
            void* p = ::operator new(Opaque(size_t(1) << 60));
            ::operator delete(p);
        },
        "ERROR:  Out of memory");
}

// Containers churning on several threads, with blocks freed by threads other than those that allocated them.
// memcheck runs the threads one at a time and the unoptimised container code some fifty times slower: there each
// thread churns an eighth as long, which still fills and empties its map many times over and hands a hundred
// blocks over.
TEST(MemoryOperators, ThreadsChurnContainersAndHandBlocksOver) {
    constexpr int kThreads = 8;
    const int iterations = static_cast<int>(qv_test::OperationsFor(40000, 40000, 40000, 5000));
    // In the first phase thread t appends to handOver[t] alone, and the second phase starts after
    // all of them are joined, so the lists need no lock.
    std::vector<std::vector<std::string*>> handOver(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, iterations, &handOver, &failures] {
            // A constant seed per thread: the operations of each thread repeat from run to run,
            // and only their interleaving varies.
            std::mt19937 rng(t + 1);
            std::map<int, std::string> map;
            std::vector<std::unique_ptr<std::vector<int>>> vectors;
            for (int i = 0; i < iterations; ++i) {
                const int key = static_cast<int>(rng() % 500);
                // The fill character follows from the key, so the final pass can recognise damaged
                // contents: key 27 gives 27 % 26 = 1, a 'b'. Lengths from 0 to 199 mix strings
                // held inline with allocated ones.
                map[key] = std::string(rng() % 200, static_cast<char>('a' + key % 26));
                if (rng() % 3 == 0) map.erase(static_cast<int>(rng() % 500));
                auto v = std::make_unique<std::vector<int>>(rng() % 300, key);
                vectors.push_back(std::move(v));
                // Removing a random element once there are more than 100 frees blocks in an order
                // unrelated to their allocation.
                if (vectors.size() > 100) vectors.erase(vectors.begin() + static_cast<long>(rng() % vectors.size()));
                // One block in fifty iterations outlives its thread: 800 per thread for 40000
                // iterations, 100 for 5000.
                if (i % 50 == 0) handOver[t].push_back(new std::string(rng() % 120, 'x'));
            }
            for (auto& [key, value] : map)
                if (!value.empty() && value[0] != static_cast<char>('a' + key % 26)) ++failures;
        });
    }
    for (auto& th : threads) th.join();
    threads.clear();
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &handOver] {
            // Thread t deletes what thread t + 1 allocated, and thread 7 wraps round to the list
            // of thread 0. Each list has exactly one reader, so no block is deleted twice.
            for (std::string* s : handOver[(t + 1) % kThreads]) delete s;
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(Root()->ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

// A child forked while other threads are inside the heap must still be able to allocate.
TEST(MemoryOperators, ForkWhileOtherThreadsAllocate) {
    SKIP_WITHOUT_OPERATORS();
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&stop, t] {
            std::mt19937 rng(t);
            // Filling and dropping a vector of strings over and over keeps the heap busy, so that
            // a fork is likely to fall inside an allocation.
            while (!stop.load()) {
                std::vector<std::string> strings;
                for (int i = 0; i < 100; ++i) strings.emplace_back(rng() % 3000, 'f');
            }
        });
    }
    for (int i = 0; i < 20; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only the forking thread exists in the child. If a heap lock stayed held by one of
            // the others, the child would hang; the alarm then kills it and waitpid returns with a
            // status that fails the check.
            alarm(10);
            std::vector<std::string> strings;
            for (int k = 0; k < 1000; ++k) strings.emplace_back(static_cast<size_t>(k), 'c');
            // _exit leaves without running exit handlers or the rest of the tests in the child.
            // Status 3 stands for a damaged heap, as distinct from a child ended by a signal.
            _exit(Root()->ValidateHeap(GeneralAllocator::kHeapValidationLevelBasic) ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << i << " status " << status;
    }
    // The workers look at the flag once per round, so it has to be set before the joins or they
    // would not return.
    stop = true;
    for (auto& th : threads) th.join();
}
