#pragma once

#include <atomic>
#include <cstddef>

// Where the bytes of a SecretBuffer live. The system's memory hands out whole pages of their own,
// so that locking or unlocking one secret never touches the pages of another. Tests put their own
// in place to see what a block holds when it is given back.
class SecretMemory
{
public:
    struct Block
    {
        char* data = nullptr;
        std::size_t capacity = 0;
    };

    virtual ~SecretMemory() = default;

    // A block of at least `size` bytes; throws std::bad_alloc when there is none.
    virtual Block allocate(std::size_t size) = 0;
    // Keeps the block out of swap and out of core dumps; false where the system does not allow it.
    virtual bool lock(const Block& block) noexcept = 0;
    virtual void unlock(const Block& block) noexcept = 0;
    // Takes back a block that has been wiped and, if it was locked, unlocked.
    virtual void release(const Block& block) noexcept = 0;

    // What new secrets are allocated from; the system's unless a test put another in place.
    static SecretMemory& current();
    static SecretMemory& system();

    // Puts another memory in place for the lifetime of this object. Buffers allocated from it
    // give their blocks back to it, so it must outlive them.
    class Override
    {
    public:
        explicit Override(SecretMemory& memory);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        SecretMemory* m_previous;
    };

private:
    static std::atomic<SecretMemory*> s_current;
};
