#include "guarded_bytes.h"

#include <sodium.h>

#include <utility>

namespace wendlow {

bool cryptoReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

GuardedBytes::GuardedBytes(std::size_t size) {
    if (!cryptoReady() || size == 0) {
        return;
    }
    data_ = static_cast<unsigned char*>(sodium_malloc(size));
    if (data_ != nullptr) {
        size_ = size;
        sodium_memzero(data_, size_);
    }
}

GuardedBytes::~GuardedBytes() {
    // sodium_free wipes the memory before giving it back.
    sodium_free(data_);
}

GuardedBytes::GuardedBytes(GuardedBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

GuardedBytes& GuardedBytes::operator=(GuardedBytes&& other) noexcept {
    if (this != &other) {
        sodium_free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

} // namespace wendlow
