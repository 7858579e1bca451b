#pragma once
// A buffer whose last byte sits right before an inaccessible page: a write one byte past its end faults at once,
// where a write into slack would pass unseen. Header only, POSIX memory mapping.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace qv_test {

class GuardedBuffer {
public:
    // size bytes (at least one), all set to fill.
    explicit GuardedBuffer(size_t size, uint8_t fill = 0) : m_size(size ? size : 1) {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        const size_t dataPages = (m_size + page - 1) / page;
        m_mapped = (dataPages + 1) * page;
        void* base = ::mmap(nullptr, m_mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) throw std::runtime_error("cannot map a guarded buffer");
        m_base = static_cast<uint8_t*>(base);
        if (::mprotect(m_base + dataPages * page, page, PROT_NONE) != 0) {
            ::munmap(m_base, m_mapped);
            throw std::runtime_error("cannot protect the guard page");
        }
        m_data = m_base + dataPages * page - m_size;
        std::memset(m_data, fill, m_size);
    }
    ~GuardedBuffer() { ::munmap(m_base, m_mapped); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* data() { return m_data; }
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    size_t m_size;
    size_t m_mapped = 0;
    uint8_t* m_base = nullptr;
    uint8_t* m_data = nullptr;
};

}  // namespace qv_test
