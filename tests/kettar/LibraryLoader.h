#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "kettar.h"

namespace kettar::test {

// The built libkettar.so, opened with dlopen and bound by name the way a host program does it.
class LoadedLibrary {
  public:
    LoadedLibrary() {
        // RTLD_NOW: an unresolved reference inside the library fails here, not in the middle of a
        // call.
        handle_ = dlopen(KETTAR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            error_ = dlerror();
            return;
        }
        inout_ = reinterpret_cast<decltype(&::inout)>(dlsym(handle_, "inout"));
        if (inout_ == nullptr) {
            error_ = dlerror();
        }
    }
    ~LoadedLibrary() {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    decltype(&::inout) inout() const { return inout_; }
    const std::string& error() const { return error_; }

  private:
    void* handle_ = nullptr;
    decltype(&::inout) inout_ = nullptr;
    std::string error_;
};

}  // namespace kettar::test
