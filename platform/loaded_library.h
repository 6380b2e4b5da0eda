#pragma once

#include "shared_library.h"

#include <memory>
#include <mutex>

namespace wendlow {

// A library opened on first use, with its table of functions. `Api` is that table; it resolves
// itself from the library with `bool resolve(const SharedLibrary&)`, and may add
// `bool setUp() const`, run once all is resolved (a library's global initialisation; false
// makes the library unusable), and `void tearDown() const`, run when this object goes after
// a set-up that succeeded.
template <typename Api> class LoadedLibrary {
  public:
    explicit LoadedLibrary(const char* soname) : soname_(soname) {}
    ~LoadedLibrary() {
        if constexpr (requires(const Api& api) { api.tearDown(); }) {
            if (library_) {
                api_.tearDown();
            }
        }
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Loads the library on the first call, from whichever thread. Null when it is not
    // installed, lacks one of the functions, or does not set up; every later call answers the
    // same without trying again.
    const Api* api() {
        std::call_once(once_, [this] {
            auto library = std::make_unique<SharedLibrary>(soname_);
            if (*library && api_.resolve(*library) && setUp()) {
                library_ = std::move(library);
            }
        });
        return library_ ? &api_ : nullptr;
    }

  private:
    bool setUp() const {
        if constexpr (requires(const Api& api) { api.setUp(); }) {
            return api_.setUp();
        } else {
            return true;
        }
    }

    const char* soname_;
    std::once_flag once_;
    std::unique_ptr<SharedLibrary> library_; // set once the library is usable
    Api api_;
};

} // namespace wendlow
