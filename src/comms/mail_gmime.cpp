/*
 * Starts GMime once per process and copies the byte array of a GMime memory stream into a
 * std::string, which is empty when the stream holds nothing.
 */
#include "comms/mail_gmime.h"

#include <mutex>

namespace quillmar::comms {

void EnsureGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

std::string MemStreamBytes(GMimeStream* stream) {
  GByteArray* array = g_mime_stream_mem_get_byte_array(GCast<GMimeStreamMem>(stream));
  if (!array || array->len == 0) return {};
  return std::string(reinterpret_cast<const char*>(array->data), array->len);
}

}  // namespace quillmar::comms
