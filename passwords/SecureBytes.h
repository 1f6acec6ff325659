#pragma once

#include <QStringView>
#include <cstddef>

namespace passwords {

// Starts libsodium; safe to call any number of times from any thread. Throws StoreError when
// the library cannot start (no usable random source).
void ensureSodium();

// Bytes of key material or of a password, held in sodium_malloc memory: kept out of swap where
// the system allows, fenced by guard pages, and wiped when the buffer goes. There is only ever
// one owner, so copies are refused; a moved-from buffer is empty.
class SecureBytes
{
public:
    SecureBytes() noexcept = default;
    // Zero-filled; throws std::bad_alloc when no locked memory is left.
    explicit SecureBytes(std::size_t size);
    SecureBytes(const void* data, std::size_t size);
    // The UTF-8 of a text, encoded straight into protected memory so that no unwiped copy is
    // left on the heap.
    static SecureBytes fromUtf8(QStringView text);

    SecureBytes(SecureBytes&& other) noexcept;
    SecureBytes& operator=(SecureBytes&& other) noexcept;
    SecureBytes(const SecureBytes&) = delete;
    SecureBytes& operator=(const SecureBytes&) = delete;
    ~SecureBytes();

    unsigned char* data() noexcept { return m_data; }
    const unsigned char* data() const noexcept { return m_data; }
    std::size_t size() const noexcept { return m_size; }
    bool isEmpty() const noexcept { return m_size == 0; }
    // Compares in constant time, so that the time taken tells nothing of where two secrets
    // differ.
    bool equals(const SecureBytes& other) const noexcept;
    // Wipes and frees the bytes now; the buffer is empty afterwards.
    void clear() noexcept;

private:
    unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace passwords
