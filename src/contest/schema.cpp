/*
 * Expands the configuration key list into a compile-time table of key definitions, holds the fixed
 * table definitions, and answers lookups over both. Lookup by enum is direct array indexing, which
 * a compile-time order check keeps valid. Lookup by section and key name is a linear,
 * case-insensitive scan. Cell keys of stored tables are built and parsed here as "<row>Par<col>".
 */
#include "contest/schema.h"

#include <array>
#include <charconv>

#include "core/text.h"

namespace quillmar::contest {

namespace {

// Lets a macro default be either an int or a string literal through implicit conversion; the field
// that is not given stays 0 or an empty view.
struct DefaultValue {
  constexpr DefaultValue(int n) : number(n) {}  // NOLINT(google-explicit-constructor)
  constexpr DefaultValue(const char* t) : text(t) {}  // NOLINT(google-explicit-constructor)
  int number = 0;
  std::string_view text;
};

constexpr KeyDef MakeDef(ConfKey id, std::string_view section, std::string_view key,
                         ValueType type, DefaultValue def) {
  return KeyDef{id, section, key, type, def.number, def.text};
}

constexpr std::array<KeyDef, kConfKeyCount> kSchema = {{
#define QUILLMAR_CONF_DEF(section, key, type, def) \
  MakeDef(ConfKey::k##key, #section, #key, ValueType::k##type, def),
    QUILLMAR_CONF_KEYS(QUILLMAR_CONF_DEF)
#undef QUILLMAR_CONF_DEF
}};

// Each entry's id must equal its position, because Def(ConfKey) indexes the array by enum value.
constexpr bool SchemaInOrder() {
  for (std::size_t i = 0; i < kSchema.size(); ++i) {
    if (static_cast<std::size_t>(kSchema[i].id) != i) return false;
  }
  return true;
}
static_assert(SchemaInOrder());

// Ordered as ConfTable, since Def(ConfTable) indexes by enum value; SG_CTY comes last with no
// section or count key and is never matched by section.
constexpr std::array<TableDef, kConfTableCount> kTables = {{
    {ConfTable::kSGOchki, "SGOchki", "ContestPodsOchki_Table1", "SGOchki_Kolwo", 6},
    {ConfTable::kSGOchkiQRB3, "SGOchkiQRB3", "ContestPodsOchki_Table2", "SGOchki_Kolwo", 7},
    {ConfTable::kSGOchkiQSOBM, "SGOchkiQSOBM", "ContestPodsOchki_Table3", "SGOchki_Kolwo", 5},
    {ConfTable::kSGMnovRaport, "SGMnovRaport", "ContestMnovitely_SGMnovRaport",
     "SGMnovRaport_Kolwo", kMultTableColumns},
    {ConfTable::kSGMnovCALL, "SGMnovCALL", "ContestMnovitely_SGMnovCALL", "SGMnovCALL_Kolwo",
     kMultTableColumns},
    {ConfTable::kSG_CTY, "SG_CTY", "", "", 3},
}};

}  // namespace

std::span<const KeyDef> Schema() { return kSchema; }

const KeyDef& Def(ConfKey key) { return kSchema[static_cast<std::size_t>(key)]; }

std::optional<ConfKey> FindKey(std::string_view section, std::string_view key) {
  for (const KeyDef& d : kSchema) {
    if (core::AsciiEqualsNoCase(d.key, key) && core::AsciiEqualsNoCase(d.section, section)) {
      return d.id;
    }
  }
  return std::nullopt;
}

std::span<const TableDef> Tables() { return kTables; }

const TableDef& Def(ConfTable table) { return kTables[static_cast<std::size_t>(table)]; }

std::optional<ConfTable> FindTableSection(std::string_view section) {
  for (std::size_t i = 0; i < kStoredTableCount; ++i) {
    if (core::AsciiEqualsNoCase(kTables[i].section, section)) return kTables[i].id;
  }
  return std::nullopt;
}

std::string CellKey(std::size_t row, std::size_t col) {
  return std::to_string(row) + "Par" + std::to_string(col);
}

std::optional<std::pair<std::size_t, std::size_t>> ParseCellKey(std::string_view key) {
  // Example "1Par5": PAR sits at 1, the row is "1" and the column is "5"; "Par5" (par 0) and
  // "1Par" (nothing after) are refused.
  auto par = core::AsciiUpper(key).find("PAR");
  if (par == std::string_view::npos || par == 0 || par + 3 >= key.size()) return std::nullopt;
  auto number = [](std::string_view digits) -> std::optional<std::size_t> {
    std::size_t value = 0;
    // The digit check refuses signs; from_chars then rejects values too large for size_t.
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
  };
  auto row = number(key.substr(0, par));
  auto col = number(key.substr(par + 3));
  if (!row || !col) return std::nullopt;
  return std::pair{*row, *col};
}

}  // namespace quillmar::contest
