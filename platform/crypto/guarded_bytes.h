#pragma once

#include <QByteArrayView>

#include <cstddef>

namespace wendlow {

// Secret bytes (a key) in memory that libsodium guards: locked out of swap, fenced by guard
// pages, and wiped when this object goes. Moves, never copies.
class GuardedBytes {
  public:
    GuardedBytes() = default;
    // `size` bytes, zeroed; empty (no memory) when libsodium has none to give.
    explicit GuardedBytes(std::size_t size);
    ~GuardedBytes();
    GuardedBytes(GuardedBytes&& other) noexcept;
    GuardedBytes& operator=(GuardedBytes&& other) noexcept;
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool isEmpty() const { return data_ == nullptr; }
    QByteArrayView view() const { return {data_, static_cast<qsizetype>(size_)}; }

  private:
    unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Sets libsodium up for the process, once; false when it cannot be used.
bool cryptoReady();

} // namespace wendlow
