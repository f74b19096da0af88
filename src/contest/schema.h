/*
 * Declares the configuration schema as one X-macro list, QUILLMAR_CONF_KEYS, which this header
 * expands into the ConfKey enum and schema.cpp expands into the KeyDef array, so an entry's enum
 * value is its index in Schema(). Keys are looked up by enum through Def or by name through
 * FindKey; tables are looked up through Def(ConfTable) and FindTableSection. Stored tables keep
 * their cells as keys built by CellKey and read back by ParseCellKey, with a count key giving the
 * row count. The table enum, its counts and the multiplier column layout fixed here must stay in
 * step with the table definitions in schema.cpp.
 */
#pragma once
// The contest configuration schema: every value a configuration container holds, with its
// section, key, type and default, and the five configuration tables stored in it. The one
// list below feeds the loader, the container writer ("qlm conf build") and the dump, so
// they can never disagree.
//
// Values are named in code by ConfKey, the key name with a "k" in front:
//   config.Int(ConfKey::kCherez_min_zn), config.Bool(ConfKey::kB160).
// A misspelt key does not compile; asking a key for the wrong type throws std::logic_error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace quillmar::contest {

// Decides which default field of KeyDef applies; kBool keys use number_default, holding 0 or 1,
// the same field as kInteger keys.
enum class ValueType { kText, kInteger, kBool };

// X(section, key, type, default): booleans default to 0 or 1.
#define QUILLMAR_CONF_KEYS(X)                                     \
  X(ContestName, Contest_name, Text, "")                          \
  X(ContestName, Contest_name_cbr, Text, "")                      \
  X(ContestName, Name_cfg_file, Text, "")                         \
  X(ContestName, Name_Polovenie_file, Text, "")                   \
  X(Author, CALL, Text, "")                                       \
  X(ResultInOtchet, Ochki_Mnov, Integer, 0)                       \
  X(ContestBands, B160, Bool, 0)                                  \
  X(ContestBands, B80, Bool, 0)                                   \
  X(ContestBands, B40, Bool, 0)                                   \
  X(ContestBands, B30, Bool, 0)                                   \
  X(ContestBands, B20, Bool, 0)                                   \
  X(ContestBands, B17, Bool, 0)                                   \
  X(ContestBands, B15, Bool, 0)                                   \
  X(ContestBands, B12, Bool, 0)                                   \
  X(ContestBands, B10, Bool, 0)                                   \
  X(ContestBands, B2, Bool, 0)                                    \
  X(ContestBands, B070, Bool, 0)                                  \
  X(ContestBands, B023, Bool, 0)                                  \
  X(ContestBands, B012, Bool, 0)                                  \
  X(ContestBands, B05, Bool, 0)                                   \
  X(ContestBands, B03, Bool, 0)                                   \
  X(ContestBands, B01, Bool, 0)                                   \
  X(ContestBands, B006, Bool, 0)                                  \
  X(ContestBands, B004, Bool, 0)                                  \
  X(ContestBands, B0025, Bool, 0)                                 \
  X(ContestBands, B0022, Bool, 0)                                 \
  X(ContestBands, B001, Bool, 0)                                  \
  X(ContestPowtorQSO, RaznBands, Bool, 0)                         \
  X(ContestPowtorQSO, RaznMode, Bool, 0)                          \
  X(ContestPowtorQSO, QSODrQSO, Bool, 0)                          \
  X(ContestPowtorQSO, DrTurs, Bool, 0)                            \
  X(ContestPowtorQSO, Cherez_min, Bool, 0)                        \
  X(ContestPowtorQSO, Cherez_min_zn, Integer, 30)                 \
  X(PerehodBands, KolwoPerehods, Integer, 0)                      \
  X(PerehodBands, RaznTurs, Bool, 0)                              \
  X(WMode, SSB_FM, Bool, 0)                                       \
  X(ContestPodsOchki, ContestPodsOchki, Integer, -1)              \
  X(ContestPodsOchki, ContestPodsOchki_KolwoQSO, Integer, 1)      \
  X(ContestPodsOchki, ContestPodsOchki_QRB2_1, Integer, 0)        \
  X(ContestPodsOchki, ContestPodsOchki_QRB2_1Band, Integer, 9)    \
  X(ContestPodsOchki, ContestPodsOchki_QRB2_2, Integer, 0)        \
  X(ContestPodsOchki, ContestPodsOchki_QRB2_2Band, Integer, 10)   \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_1, Bool, 0)         \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_2, Bool, 0)         \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_3, Bool, 0)         \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_4, Bool, 0)         \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_Str1, Text, "")     \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_Str2, Text, "")     \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_Str3, Text, "")     \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_Str4, Text, "")     \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_Zn1, Integer, 0)    \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_Zn2, Integer, 0)    \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_Zn3, Integer, 0)    \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_Zn4, Integer, 0)    \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_QRBw, Bool, 0)      \
  X(ContestPodsOchki, ContestPodsOchki_Dopoln_QRBwZn, Integer, 0) \
  X(ContestPodsOchki, RMOC1, Bool, 0)                             \
  X(ContestPodsOchki, RMOC2, Bool, 0)                             \
  X(ContestPodsOchki, RMOC3, Bool, 0)                             \
  X(ContestPodsOchki, Tip_zonyO1, Integer, 0)                     \
  X(ContestPodsOchki, Tip_zonyO2, Integer, 0)                     \
  X(ContestPodsOchki, Tip_zonyO3, Integer, 0)                     \
  X(ContestPodsOchki, RMOzn1, Integer, 1)                         \
  X(ContestPodsOchki, RMOzn2, Integer, 1)                         \
  X(ContestPodsOchki, RMOzn3, Integer, 1)                         \
  X(ContestPodsOchki6, UA2F_RUS, Bool, 0)                         \
  X(ContestPodsOchki6, CalStrBool, Bool, 0)                       \
  X(ContestPodsOchki6, CalStr, Text, "/MM")                       \
  X(ContestPodsOchki6, CalStrOchki, Integer, 5)                   \
  X(ContestPodsOchki_SG_CTY, SG_CTY_FileDB, Text, "")             \
  X(ContestPodsOchki_SG_CTY, BoolCBDBE1, Bool, 0)                 \
  X(ContestPodsOchki_SG_CTY, BoolCBDBE2, Bool, 0)                 \
  X(ContestPodsOchki_SG_CTY, BoolCBDBE3, Bool, 0)                 \
  X(ContestPodsOchki_SG_CTY, BoolCBDBE_Dr, Bool, 0)               \
  X(ContestPodsOchki_SG_CTY, CBDBE1, Text, "")                    \
  X(ContestPodsOchki_SG_CTY, CBDBE2, Text, "")                    \
  X(ContestPodsOchki_SG_CTY, CBDBE3, Text, "")                    \
  X(ContestPodsOchki_SG_CTY, CBDBE1_Zn, Integer, 1)               \
  X(ContestPodsOchki_SG_CTY, CBDBE2_Zn, Integer, 1)               \
  X(ContestPodsOchki_SG_CTY, CBDBE3_Zn, Integer, 1)               \
  X(ContestPodsOchki_SG_CTY, BoolCBDBE_Dr_Zn, Integer, 1)         \
  X(ContestMnovitely, ContestMnovitely, Bool, 1)                  \
  X(ContestMnovitely, ContestMnovitely2, Bool, 0)                 \
  X(ContestMnovitely, ContestMnovitely3, Bool, 0)                 \
  X(ContestMnovitely, ContestMnovitely4, Bool, 0)                 \
  X(ContestMnovitely, ContestMnovitely5, Bool, 0)                 \
  X(ContestMnovitely, ContestMnovitely6, Bool, 0)                 \
  X(ContestMnovitely, ContestMnovitely6_KolSym, Integer, 4)       \
  X(ContestMnovitely, ContestMnovitely7, Bool, 0)                 \
  X(ContestMnovitely, ContestMnovitely8, Bool, 0)                 \
  X(ContestMnovitely, ContestMnovitely9, Bool, 0)                 \
  X(ContestMnovitely, ContestMnovitelyMy, Bool, 0)                \
  X(ContestMnovitely, ContestMnovitelyBand, Bool, 0)              \
  X(ContestMnovitely, ContestMnovitelyMode, Bool, 0)              \
  X(ContestMnovitely, ContestMnovitelyTur, Bool, 0)               \
  X(ContestMnovitely, ContestMnovitely2Str1, Text, "")            \
  X(ContestMnovitely, ContestMnovitely2Str2, Text, "")            \
  X(ContestMnovitely, ContestMnovitely2Str3, Text, "")            \
  X(ContestMnovitely, ContestMnovitely3Str1, Text, "")            \
  X(ContestMnovitely, ContestMnovitely3Str2, Text, "")            \
  X(ContestMnovitely, ContestMnovitely3Str3, Text, "")            \
  X(ContestMnovitely, RMM, Bool, 0)                               \
  X(ContestMnovitely, RMMC1, Bool, 0)                             \
  X(ContestMnovitely, RMMC2, Bool, 0)                             \
  X(ContestMnovitely, RMMC3, Bool, 0)                             \
  X(ContestMnovitely, Tip_zonyM1, Integer, 0)                     \
  X(ContestMnovitely, Tip_zonyM2, Integer, 0)                     \
  X(ContestMnovitely, Tip_zonyM3, Integer, 0)                     \
  X(ContestMnovitely, RMMzn1, Integer, 1)                         \
  X(ContestMnovitely, RMMzn2, Integer, 1)                         \
  X(ContestMnovitely, RMMzn3, Integer, 1)                         \
  X(ContestMnovitely, RPT_CALLOb, Bool, 0)                        \
  X(ContestMnovitely, RPT_CALLObzn, Integer, 1)                   \
  X(ContestMnovitely, MnRPTzn, Integer, 1)                        \
  X(ContestMnovitely, MnCALLzn, Integer, 1)                       \
  X(ContestKontrNumb, Numeraciya, Integer, 0)                     \
  X(ContestKontrNumb, KontrNumb, Bool, 0)                         \
  X(ContestKontrNumb, RuchKontrNumb, Bool, 0)                     \
  X(ContestKontrNumb, NoKontrNumb, Bool, 0)                       \
  X(ContestKontrNumb, RuchKontrNumbStr, Text, "")                 \
  X(ContestKontrNumb, RuchKontrNumbPrawil1, Bool, 0)              \
  X(ContestKontrNumb, RuchKontrNumbPrawil2, Bool, 0)              \
  X(ContestKontrNumb, RuchKontrNumbPrawil3, Bool, 0)              \
  X(ContestKontrNumb, RuchKontrNumbPrawil4, Bool, 0)              \
  X(ContestKontrNumb, RuchKontrNumbPCB1, Text, "")                \
  X(ContestKontrNumb, RuchKontrNumbPCB2, Text, "")                \
  X(ContestKontrNumb, RuchKontrNumbPCB3, Text, "")                \
  X(ContestKontrNumb, RuchKontrNumbPCB4, Text, "")                \
  X(ContestKontrNumb, RuchKontrNumbZCB1, Text, "")                \
  X(ContestKontrNumb, RuchKontrNumbZCB2, Text, "")                \
  X(ContestKontrNumb, RuchKontrNumbZCB3, Text, "")                \
  X(ContestKontrNumb, RuchKontrNumbZCB4, Text, "")                \
  X(ContestKontrNumb, RuchKontrNumbPozCB1, Integer, 0)            \
  X(ContestKontrNumb, RuchKontrNumbPozCB2, Integer, 0)            \
  X(ContestKontrNumb, RuchKontrNumbPozCB3, Integer, 0)            \
  X(ContestKontrNumb, RuchKontrNumbPozCB4, Integer, 0)            \
  X(ContestKontrNumb, RuchKontrNumbPozCB1k, Integer, 0)           \
  X(ContestKontrNumb, RuchKontrNumbPozCB2k, Integer, 0)           \
  X(ContestKontrNumb, RuchKontrNumbPozCB3k, Integer, 0)           \
  X(ContestKontrNumb, RuchKontrNumbPozCB4k, Integer, 0)           \
  X(ContestTeloOtchet, WTochKratTelo, Integer, 2)                 \
  X(ContestTeloOtchet, TeloString, Text, "")                      \
  X(ContestTurs, KolwoTurs, Integer, 1)                           \
  X(ContestTurs, DlitelTur, Integer, -1)                          \
  X(ContestDopolnKontrNumb, NoDopolnKontrNumb, Bool, 0)           \
  X(ContestDopolnKontrNumb, PeremeshDopolnKontrNumb, Bool, 0)     \
  X(ContestDopolnKontrNumb, QTHLocDopolnKontrNumb, Bool, 0)       \
  X(ContestDopolnKontrNumb, ZnachDopolnKontrNumb, Integer, -1)    \
  X(ContestDopolnKontrNumb, DopolnKontrNumb, Bool, 0)             \
  X(ContestDopolnKontrNumb, NaimenDopolnKontrNumb, Text, "")      \
  X(ContestDopolnKontrNumb, ITUzonaDopolnKontrNumb, Bool, 0)      \
  X(ContestDopolnKontrNumb, FileDopolnKontrNumb, Bool, 0)         \
  X(ContestDopolnKontrNumb, PoiskDopolnKontrNumb, Bool, 0)        \
  X(ContestDopolnKontrNumb, NameFileDopolnKontrNumb, Text, "")

// Each X entry becomes one enumerator k<key> in list order, starting at 0, so kContest_name is 0,
// kContest_name_cbr is 1, and so on; kCount, placed after the last entry, equals the number of
// keys. Inserting or reordering entries renumbers every later key and shifts its position in
// Schema().
enum class ConfKey : std::uint16_t {
// A throwaway expansion macro, undefined right after use, so that only QUILLMAR_CONF_KEYS stays
// visible to other files.
#define QUILLMAR_CONF_ENUM(section, key, type, def) k##key,
  QUILLMAR_CONF_KEYS(QUILLMAR_CONF_ENUM)
#undef QUILLMAR_CONF_ENUM
      kCount
};

// The key-definition array in schema.cpp is sized with this count; the enum and the array both
// come from the same list, so they agree in size.
inline constexpr std::size_t kConfKeyCount = static_cast<std::size_t>(ConfKey::kCount);

// One row of the schema. Both default fields are always set: a text key carries number_default 0,
// and an integer or boolean key carries an empty text_default, because the construction in
// schema.cpp leaves the unused one at its zero value.
struct KeyDef {
  // Equal to the row's index in Schema(), which schema.cpp checks at compile time.
  ConfKey id;
  // The section and key spellings exactly as in the list, produced by stringizing the macro
  // arguments, for example section "ContestPowtorQSO" and key "Cherez_min_zn"; FindKey matches
  // them ignoring ASCII case.
  std::string_view section;
  std::string_view key;
  ValueType type;
  // For example, Cherez_min_zn has 30, ContestPodsOchki and DlitelTur have -1, and
  // ContestMnovitely, a boolean, has 1.
  int number_default;  // integers and booleans
  // Meaningful only for kText keys; all text defaults in the list are empty except CalStr, which
  // is "/MM".
  std::string_view text_default;
};

// Every key, in the order above.
std::span<const KeyDef> Schema();
// Constant-time lookup: the enum value is used directly as the array index.
const KeyDef& Def(ConfKey key);
// The key of a section and name, compared ignoring case.
std::optional<ConfKey> FindKey(std::string_view section, std::string_view key);

// The contest's bands in band-plan order: band index i is flag kBandFlags[i] (one per band
// of app::kBandPlan, which holds the count).
inline constexpr ConfKey kBandFlags[] = {
    ConfKey::kB160,  ConfKey::kB80,   ConfKey::kB40,  ConfKey::kB30,  ConfKey::kB20,
    ConfKey::kB17,   ConfKey::kB15,   ConfKey::kB12,  ConfKey::kB10,  ConfKey::kB2,
    ConfKey::kB070,  ConfKey::kB023,  ConfKey::kB012, ConfKey::kB05,  ConfKey::kB03,
    ConfKey::kB01,   ConfKey::kB006,  ConfKey::kB004, ConfKey::kB0025, ConfKey::kB0022,
    ConfKey::kB001};

// The configuration tables. The first five are stored in the container; SG_CTY is filled
// from the country file the configuration names.
enum class ConfTable { kSGOchki, kSGOchkiQRB3, kSGOchkiQSOBM, kSGMnovRaport, kSGMnovCALL, kSG_CTY };
// Counts every ConfTable enumerator, SG_CTY included; the table-definition array in schema.cpp is
// sized with it, and Def(ConfTable) indexes it by enum value.
inline constexpr std::size_t kConfTableCount = 6;
// Only the first five enumerators are stored tables, so SG_CTY must stay last; FindTableSection
// scans just this many entries.
inline constexpr std::size_t kStoredTableCount = 5;

// Columns of the multiplier tables SGMnovRaport and SGMnovCALL.
enum class MultTableCol : std::size_t {
  // The text a multiplier row looks for in a key; kGrouped below decides whether matching keys
  // merge into one multiplier.
  kPattern = 0,
  kUnused,
  kBand,     // band index the row applies to, "-1" for every band
  kMode,     // mode the row applies to (exact), empty for every mode
  kGrouped,  // "+": every key containing the pattern is one multiplier
  kWeight,   // multipliers one new key of this row is worth
  // Its value, six, becomes kMultTableColumns.
  kCount
};
// Used as the width of both SGMnovRaport and SGMnovCALL in the table definitions, so a column
// added to MultTableCol widens both tables.
inline constexpr std::size_t kMultTableColumns = static_cast<std::size_t>(MultTableCol::kCount);

// Describes one configuration table. For the stored ones, cells live under `section` as keys like
// "1Par5", and `count_key` names the row count; SGOchki, SGOchkiQRB3 and SGOchkiQSOBM all share
// the count key "SGOchki_Kolwo" but differ in width (6, 7 and 5 columns).
struct TableDef {
  ConfTable id;
  // The table's own name, such as "SGMnovCALL", which differs from its section name
  // "ContestMnovitely_SGMnovCALL".
  std::string_view name;
  std::string_view section;    // empty for SG_CTY
  std::string_view count_key;  // integer: number of data rows
  // Cells per row: 6 for the two multiplier tables and 3 for SG_CTY.
  std::size_t columns;
};

// Every table in ConfTable order, SG_CTY last.
std::span<const TableDef> Tables();
// Overload of Def by table; like the key overload, it indexes by enum value.
const TableDef& Def(ConfTable table);
// The stored table whose section this is (ignoring case).
std::optional<ConfTable> FindTableSection(std::string_view section);

// Cell keys of stored tables: row 1, column 5 is "1Par5".
std::string CellKey(std::size_t row, std::size_t col);
// Row and column of a cell key; nullopt for any other name.
std::optional<std::pair<std::size_t, std::size_t>> ParseCellKey(std::string_view key);

}  // namespace quillmar::contest
