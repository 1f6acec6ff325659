#include "SecureBytes.h"

#include "StoreError.h"

#include <QStringEncoder>
#include <cstring>
#include <new>
#include <sodium.h>
#include <utility>

namespace passwords {

void ensureSodium()
{
    // sodium_init() is itself idempotent and thread-safe: 0 the first time, 1 afterwards.
    if (sodium_init() < 0) {
        throw store::StoreError(QStringLiteral("The cryptography library could not be started."));
    }
}

SecureBytes::SecureBytes(std::size_t size)
{
    if (size == 0) {
        return;
    }
    ensureSodium();
    m_data = static_cast<unsigned char*>(sodium_malloc(size));
    if (!m_data) {
        throw std::bad_alloc();
    }
    m_size = size;
    sodium_memzero(m_data, m_size);
}

SecureBytes::SecureBytes(const void* data, std::size_t size) : SecureBytes(size)
{
    if (size != 0) {
        std::memcpy(m_data, data, size);
    }
}

SecureBytes SecureBytes::fromUtf8(QStringView text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // The encoder needs room for its worst case; the exact bytes are then copied into a buffer
    // of their own size, and the larger one is wiped as it goes.
    SecureBytes room(std::size_t(encoder.requiredSpace(text.size())));
    if (room.isEmpty()) {
        return room;
    }
    char* begin = reinterpret_cast<char*>(room.data());
    char* end = encoder.appendToBuffer(begin, text);
    return SecureBytes(room.data(), std::size_t(end - begin));
}

SecureBytes::SecureBytes(SecureBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

SecureBytes& SecureBytes::operator=(SecureBytes&& other) noexcept
{
    if (this != &other) {
        clear();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SecureBytes::~SecureBytes()
{
    clear();
}

bool SecureBytes::equals(const SecureBytes& other) const noexcept
{
    if (m_size != other.m_size) {
        return false;
    }
    return m_size == 0 || sodium_memcmp(m_data, other.m_data, m_size) == 0;
}

void SecureBytes::clear() noexcept
{
    if (m_data) {
        // sodium_free wipes too; wiping here first keeps that promise visible in our code.
        sodium_memzero(m_data, m_size);
        sodium_free(m_data);
    }
    m_data = nullptr;
    m_size = 0;
}

} // namespace passwords
