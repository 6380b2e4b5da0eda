#pragma once

#include <dlfcn.h>

#include <utility>

namespace wendlow {

// A shared library opened at run time and closed when this object goes. Libraries that only one
// feature needs (mail, music) are opened this way when that feature is first used, so that a
// start maps none of them.
class SharedLibrary {
  public:
    // Not open (false) when the library is not installed or does not load. Once loaded, the
    // library stays mapped after the handle closes: its own threads (SDL's audio thread,
    // libcurl's name resolver) and its process-wide state (SDL's hints, TLS set-up undone at
    // exit) may outlive the handle, and must not find their code or data gone.
    explicit SharedLibrary(const char* soname)
        : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {}
    ~SharedLibrary() {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }

    // Points `function` at the library's symbol `name`; false (and null) when there is none.
    template <typename Function> bool resolve(Function& function, const char* name) const {
        function = handle_ != nullptr ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
        return function != nullptr;
    }

  private:
    void* handle_;
};

} // namespace wendlow

// A table of library functions is written as one list, X(function) for each, from which the
// table's members and their look-up are both made, so that no member can be left unresolved:
//
//   #define FOO_FUNCTIONS(X) X(foo_open) X(foo_close)
//   struct FooApi { FOO_FUNCTIONS(WENDLOW_DECLARE_FUNCTION) };
//   bool all = WENDLOW_RESOLVE_ALL(library, api, FOO_FUNCTIONS);
//
// Members are named and typed as the header declares the functions, so a call reads as the
// library's own (`api.foo_open(...)`).
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a name, not an expression.
#define WENDLOW_DECLARE_FUNCTION(function) decltype(&::function) function = nullptr;

// The name the function is linked under: a header that renames it with a macro (large-file
// variants, for instance) is followed.
#define WENDLOW_SYMBOL_NAME(function) WENDLOW_SYMBOL_NAME_TEXT(function)
#define WENDLOW_SYMBOL_NAME_TEXT(function) #function

// True when every function of the list was found in `library`; each found one is set in `api`.
#define WENDLOW_RESOLVE_ALL(library, api, list)                                                    \
    [](const ::wendlow::SharedLibrary& resolvingLibrary, auto& resolvingApi) {                     \
        bool found = true;                                                                         \
        list(WENDLOW_RESOLVE_INTO_API) return found;                                               \
    }(library, api)
#define WENDLOW_RESOLVE_INTO_API(function)                                                         \
    found = resolvingLibrary.resolve(resolvingApi.function, WENDLOW_SYMBOL_NAME(function)) && found;
