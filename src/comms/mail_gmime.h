#pragma once
// What building and reading letters share over GMime: the library started once, the
// GObject casts written as C++ casts, and ownership of GObjects.

#include <gmime/gmime.h>

#include <memory>
#include <string>

namespace quillmar::comms {

void EnsureGMime();

// GObject "casts" are plain pointer conversions between a struct and its first member; the
// library's macros spell them as C casts.
template <typename To, typename From>
To* GCast(From* object) {
  return reinterpret_cast<To*>(object);
}

template <typename T>
bool GIsA(T* object, GType type) {
  return object != nullptr &&
         g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(object), type) != 0;
}

struct GObjectUnref {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

// The bytes held by a memory stream.
std::string MemStreamBytes(GMimeStream* stream);

}  // namespace quillmar::comms
