#pragma once
// A settings record's key table: each row names one INI section and key and the record field
// it holds. The loader and the saver walk the same table, so the file's names stand in one
// place and the record's fields keep names of their meaning. The table's order is the order
// keys are written, which is the order they appear in a new file.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/ini.h"

namespace quillmar::core {

template <class Record>
struct IniKey {
  std::string section;
  std::string key;
  // Reads the key into `out`, taking `fallback`'s field when the key is missing or bad.
  // Empty for a key that is written but never read back.
  std::function<void(const IniFile&, const IniKey&, const Record& fallback, Record& out)> read;
  std::function<void(IniFile&, const IniKey&, const Record&)> write;
};

template <class Record>
using IniKeyTable = std::vector<IniKey<Record>>;

// `field` is a data-member pointer or a generic lambda `[](auto& r) -> auto& {...}` that
// reaches a field inside the record (an array element, a member of a member).
template <class Record, class Field>
IniKey<Record> BoolKey(std::string_view section, std::string key, Field field) {
  return {
      std::string(section), std::move(key),
      [field](const IniFile& ini, const IniKey<Record>& k, const Record& fallback, Record& out) {
        std::invoke(field, out) = ini.ReadBool(k.section, k.key, std::invoke(field, fallback));
      },
      [field](IniFile& ini, const IniKey<Record>& k, const Record& r) {
        ini.WriteBool(k.section, k.key, std::invoke(field, r));
      }};
}

// An integer brought into [low, high] when read.
template <class Record, class Field>
IniKey<Record> IntKey(std::string_view section, std::string key, Field field, int low, int high) {
  return {std::string(section), std::move(key),
          [field, low, high](const IniFile& ini, const IniKey<Record>& k, const Record& fallback,
                             Record& out) {
            std::invoke(field, out) = std::clamp(
                ini.ReadInteger(k.section, k.key, std::invoke(field, fallback)), low, high);
          },
          [field](IniFile& ini, const IniKey<Record>& k, const Record& r) {
            ini.WriteInteger(k.section, k.key, std::invoke(field, r));
          }};
}

// An integer taken as it stands (a port number, say).
template <class Record, class Field>
IniKey<Record> IntKey(std::string_view section, std::string key, Field field) {
  return {
      std::string(section), std::move(key),
      [field](const IniFile& ini, const IniKey<Record>& k, const Record& fallback, Record& out) {
        std::invoke(field, out) = ini.ReadInteger(k.section, k.key, std::invoke(field, fallback));
      },
      [field](IniFile& ini, const IniKey<Record>& k, const Record& r) {
        ini.WriteInteger(k.section, k.key, std::invoke(field, r));
      }};
}

// What an enumeration key does with a number outside 0..last.
enum class OutOfRange {
  kClamp,     // brought into range: the list it comes from has no other item
  kFallback,  // taken as the fallback: only the numbers of the list mean anything
};

// An enumeration stored as its number 0..`last`.
template <class Record, class Field, class Enum>
IniKey<Record> EnumKey(std::string_view section, std::string key, Field field, Enum last,
                       OutOfRange out_of_range = OutOfRange::kClamp) {
  static_assert(std::is_enum_v<Enum>);
  return {std::string(section), std::move(key),
          [field, last, out_of_range](const IniFile& ini, const IniKey<Record>& k,
                                      const Record& fallback, Record& out) {
            const Enum fallback_value = std::invoke(field, fallback);
            int value = ini.ReadInteger(k.section, k.key, static_cast<int>(fallback_value));
            if (value >= 0 && value <= static_cast<int>(last)) {
              std::invoke(field, out) = static_cast<Enum>(value);
            } else if (out_of_range == OutOfRange::kClamp) {
              std::invoke(field, out) = value < 0 ? Enum{} : last;
            } else {
              std::invoke(field, out) = fallback_value;
            }
          },
          [field](IniFile& ini, const IniKey<Record>& k, const Record& r) {
            ini.WriteInteger(k.section, k.key, static_cast<int>(std::invoke(field, r)));
          }};
}

template <class Record, class Field>
IniKey<Record> StringKey(std::string_view section, std::string key, Field field) {
  return {
      std::string(section), std::move(key),
      [field](const IniFile& ini, const IniKey<Record>& k, const Record& fallback, Record& out) {
        std::invoke(field, out) = ini.ReadString(k.section, k.key, std::invoke(field, fallback));
      },
      [field](IniFile& ini, const IniKey<Record>& k, const Record& r) {
        ini.WriteString(k.section, k.key, std::invoke(field, r));
      }};
}

// A list kept under numbered keys: item n (from 1) under `prefix` followed by n ("Pol_1",
// "Pol_2"). Reading stops at the first number that is missing and leaves out empty items;
// with no item at all the fallback's list stays. Writing writes every item, numbered anew.
template <class Record, class Field>
IniKey<Record> NumberedKey(std::string_view section, std::string prefix, Field field) {
  return {std::string(section), std::move(prefix),
          [field](const IniFile& ini, const IniKey<Record>& k, const Record& fallback,
                  Record& out) {
            std::vector<std::string> list;
            std::size_t n = 1;
            for (;; ++n) {
              std::optional<std::string> item = ini.Find(k.section, k.key + std::to_string(n));
              if (!item) break;
              if (!item->empty()) list.push_back(std::move(*item));
            }
            std::invoke(field, out) = n == 1 ? std::invoke(field, fallback) : std::move(list);
          },
          [field](IniFile& ini, const IniKey<Record>& k, const Record& r) {
            const std::vector<std::string>& list = std::invoke(field, r);
            for (std::size_t n = 0; n < list.size(); ++n) {
              ini.WriteString(k.section, k.key + std::to_string(n + 1), list[n]);
            }
          }};
}

// A list of pairs kept under two numbered keys: pair n (from 1) under `prefix` + n and
// `second_prefix` + n ("Podg1", "Wid1"). Reading stops at the first number whose first key
// is missing and leaves out a pair with an empty half; with no pair at all the fallback's
// list stays. Writing writes every pair, numbered anew.
template <class Record, class Field>
IniKey<Record> NumberedPairKey(std::string_view section, std::string prefix,
                               std::string second_prefix, Field field) {
  return {std::string(section), std::move(prefix),
          [field, second_prefix](const IniFile& ini, const IniKey<Record>& k,
                                 const Record& fallback, Record& out) {
            std::vector<std::pair<std::string, std::string>> list;
            std::size_t n = 1;
            for (;; ++n) {
              std::optional<std::string> first = ini.Find(k.section, k.key + std::to_string(n));
              if (!first) break;
              std::string second = ini.ReadString(k.section, second_prefix + std::to_string(n));
              if (!first->empty() && !second.empty()) {
                list.emplace_back(std::move(*first), std::move(second));
              }
            }
            std::invoke(field, out) = n == 1 ? std::invoke(field, fallback) : std::move(list);
          },
          [field, second_prefix](IniFile& ini, const IniKey<Record>& k, const Record& r) {
            const std::vector<std::pair<std::string, std::string>>& list = std::invoke(field, r);
            for (std::size_t n = 0; n < list.size(); ++n) {
              const std::string number = std::to_string(n + 1);
              ini.WriteString(k.section, k.key + number, list[n].first);
              ini.WriteString(k.section, second_prefix + number, list[n].second);
            }
          }};
}

// A key the file carries with a fixed value that nothing reads any more.
template <class Record>
IniKey<Record> FixedBoolKey(std::string_view section, std::string key, bool value) {
  return {std::string(section), std::move(key), nullptr,
          [value](IniFile& ini, const IniKey<Record>& k, const Record&) {
            ini.WriteBool(k.section, k.key, value);
          }};
}

// Reads every key of the table; a missing or bad key takes `fallback`'s value.
template <class Record>
void ReadKeys(const IniFile& ini, const IniKeyTable<Record>& table, const Record& fallback,
              Record& out) {
  for (const IniKey<Record>& k : table) {
    if (k.read) k.read(ini, k, fallback, out);
  }
}

// Writes the keys of the table that belong to `section` (all keys when empty), in order.
template <class Record>
void WriteKeys(IniFile& ini, const IniKeyTable<Record>& table, const Record& record,
               std::string_view section = {}) {
  for (const IniKey<Record>& k : table) {
    if (section.empty() || k.section == section) k.write(ini, k, record);
  }
}

}  // namespace quillmar::core
