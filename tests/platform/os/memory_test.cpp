#include "platform/os/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

// Blocks of the heap (not mapped one by one: each well below the C library's threshold for
// that) taken and written, every other one freed again, so the freed ones cannot join into
// one piece the library would give back by itself.
class Fragments
{
public:
    explicit Fragments(std::size_t bytes)
    {
        for (std::size_t taken = 0; taken < bytes; taken += block) {
            char *p = static_cast<char *>(std::malloc(block));
            std::memset(p, int(taken / block) & 0x7f, block);
            blocks_.push_back(p);
        }
        for (std::size_t i = 0; i < blocks_.size(); i += 2) {
            std::free(blocks_[i]);
            blocks_[i] = nullptr;
        }
    }
    ~Fragments()
    {
        for (char *p : blocks_)
            std::free(p);
    }

private:
    static constexpr std::size_t block = 64 * 1024;
    std::vector<char *> blocks_;
};

TEST(OsMemory, FreedHeapIsGivenBackOnlyOnceTheProcessGrewBeyondTheAllowance)
{
#if !defined(__linux__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the resident size and the giving back are known only on Linux with the GNU C library";
#else
    ASSERT_GT(os::ownResidentBytes(), 0u);
    os::FreedMemory memory(8 * MiB);

    // Work that left the process no larger gives nothing back.
    memory.begin();
    EXPECT_FALSE(memory.end());
    memory.begin();
    {
        Fragments small(2 * MiB);
        EXPECT_FALSE(memory.end());
    }

    // Work that made it larger by 32 MiB of freed blocks gives them back.
    memory.begin();
    const std::size_t before = os::ownResidentBytes();
    Fragments large(64 * MiB);
    const std::size_t grown = os::ownResidentBytes();
    ASSERT_GT(grown, before + 48 * MiB);
    EXPECT_TRUE(memory.end());
    EXPECT_LT(os::ownResidentBytes(), grown - 24 * MiB);

    // Given back, the next piece of work is measured from where the process stands then.
    memory.begin();
    EXPECT_FALSE(memory.end());
#endif
}

} // namespace
