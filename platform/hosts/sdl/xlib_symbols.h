// libX11's functions, looked up by name in the copy SDL has loaded already
// (the module links no Xlib of its own, and runs where there is none).
#pragma once

#include <dlfcn.h>

#include <type_traits>

namespace platform::xlib_symbols {

// libX11, opened once; nullptr where the system has none.
inline void* library() {
    static void* const lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    return lib;
}

// `fn` set to libX11's function `name`; false when it has none.
template <typename Fn>
bool find(Fn& fn, const char* name) {
    void* lib = library();
    fn = lib != nullptr ? reinterpret_cast<std::remove_reference_t<Fn>>(dlsym(lib, name)) : nullptr;
    return fn != nullptr;
}

}  // namespace platform::xlib_symbols
