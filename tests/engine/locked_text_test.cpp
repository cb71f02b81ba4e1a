// SPDX-License-Identifier: MIT
// Locked text: what is kept reads back, what is dropped is zeroed, its capacity is fixed;
// and in a build with libsodium it lies in libsodium's guarded memory, where the byte past
// its end is a page no one may touch (a forked child touching it ends by SIGSEGV).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "engine/seal/locked_text.h"

namespace {

TEST(LockedText, KeepsWhatItIsToldAndZeroesTheRest)
{
    seal::LockedText text(64);
    ASSERT_TRUE(text.Ready());
    EXPECT_EQ(text.Capacity(), 64u);
    EXPECT_TRUE(text.View().empty());
    std::memset(text.Data(), 'p', 64);
    text.Keep(10);
    EXPECT_EQ(text.View(), std::string(10, 'p'));
    EXPECT_TRUE(std::all_of(text.Data() + 10, text.Data() + 64, [](char c) { return c == 0; }));
    text.Keep(1000);
    EXPECT_EQ(text.Size(), 64u) << "never more than its capacity";
    text.Keep(0);
    EXPECT_TRUE(std::all_of(text.Data(), text.Data() + 64, [](char c) { return c == 0; }));
}

TEST(LockedText, LiesInGuardedMemory)
{
#if !defined(QUILLPACK_ENCRYPTION)
    GTEST_SKIP() << "needs a build with libsodium";
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "needs a build without a sanitizer, which takes the fault itself";
#else
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        seal::LockedText text(100);
        volatile char* past = text.Data() + text.Capacity();
        *past = 1;
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the byte past the text could be written";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
#endif
}

}  // namespace
