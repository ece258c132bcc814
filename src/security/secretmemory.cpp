/*
 * Supplies the page-mapped memory that secrets live in, and a process-wide switch that lets
 * another SecretMemory take its place. current() reads an atomic pointer and falls back to the
 * system instance. An Override swaps its memory in and restores the previous pointer when
 * destroyed, so overrides nest when they end in reverse order.
 */
#include "security/secretmemory.h"

#include <sodium.h>
#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace {

// Pages mapped for one secret alone. sodium_mlock also keeps them out of core dumps. They come
// back wiped, so unlocking them needs no second wipe.
class SystemSecretMemory final : public SecretMemory
{
public:
    Block allocate(std::size_t size) override
    {
        static const std::size_t pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Rounded up to whole pages: with 4096-byte pages, 100 bytes map 4096 and 4097 bytes map
        // 8192.
        const std::size_t capacity = (size + pageSize - 1) / pageSize * pageSize;
        void* pages = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED)
            throw std::bad_alloc();
        return {static_cast<char*>(pages), capacity};
    }

    bool lock(const Block& block) noexcept override { return sodium_mlock(block.data, block.capacity) == 0; }
    void unlock(const Block& block) noexcept override { munlock(block.data, block.capacity); }
    void release(const Block& block) noexcept override { munmap(block.data, block.capacity); }
};

} // namespace

std::atomic<SecretMemory*> SecretMemory::s_current{nullptr};

SecretMemory& SecretMemory::system()
{
    static SystemSecretMemory memory;
    return memory;
}

SecretMemory& SecretMemory::current()
{
    // The acquire load pairs with the Override's exchange and store, so the memory it points to is
    // seen fully constructed.
    SecretMemory* const memory = s_current.load(std::memory_order_acquire);
    return memory ? *memory : system();
}

SecretMemory::Override::Override(SecretMemory& memory)
    : m_previous(s_current.exchange(&memory, std::memory_order_acq_rel))
{}

SecretMemory::Override::~Override()
{
    s_current.store(m_previous, std::memory_order_release);
}
