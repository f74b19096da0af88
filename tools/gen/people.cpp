/*
 * Supplies the fixed table of logger descriptions through AllLoggers and draws random operator
 * names. Non-Russian names join one of 16 first names and one of 16 surnames and use the same
 * Latin text for both forms. Russian names pair a Cyrillic form with a Latin transliteration; the
 * two are drawn together, so they always agree.
 */
#include "gen/people.h"

#include <array>

namespace quillmar::gen {
namespace {

constexpr Logger kLoggers[] = {
    {"TundraLog 4.2.1", FileEncoding::kCp1251, true, FieldLayout::kColumns, 3, false, false, 30, 5},
    {"PileupMate 2.07", FileEncoding::kUtf8, false, FieldLayout::kColumns, 0, false, false, 15, 30},
    {"QSOsmith 1.3.2", FileEncoding::kUtf8Bom, true, FieldLayout::kTabs, 3, false, false, 8, 10},
    {"Polar Keyer 1.91", FileEncoding::kCp866, true, FieldLayout::kColumns, 3, false, false, 8, 0},
    {"AuroraCab 6.0.11", FileEncoding::kUtf16Le, true, FieldLayout::kColumns, 4, false, false, 3,
     3},
    {"KeyClick 2023.5", FileEncoding::kUtf8, true, FieldLayout::kGlued, 0, false, false, 4, 6},
    {"Ridge Log 5.2", FileEncoding::kUtf8, false, FieldLayout::kColumns, 3, true, true, 10, 15},
    {"Morse Meadow 0.9b", FileEncoding::kCp1251, false, FieldLayout::kColumns, 0, false, true, 10,
     2},
    {"", FileEncoding::kUtf8, true, FieldLayout::kColumns, 0, false, false, 5, 10},
};

// Keeps both spellings of one name side by side, so one index yields both.
struct NamePair {
  std::string_view native;
  std::string_view latin;
};

constexpr NamePair kRussianMen[] = {
    {"Александр", "Aleksandr"}, {"Сергей", "Sergey"},    {"Владимир", "Vladimir"},
    {"Андрей", "Andrey"},       {"Алексей", "Aleksey"},  {"Дмитрий", "Dmitry"},
    {"Николай", "Nikolay"},     {"Игорь", "Igor"},       {"Юрий", "Yury"},
    {"Виктор", "Viktor"},       {"Михаил", "Mikhail"},   {"Евгений", "Evgeny"},
    {"Олег", "Oleg"},           {"Павел", "Pavel"},      {"Валерий", "Valery"},
    {"Геннадий", "Gennady"},    {"Анатолий", "Anatoly"}, {"Фёдор", "Fedor"},
};

constexpr NamePair kRussianWomen[] = {
    {"Татьяна", "Tatiana"},
    {"Ольга", "Olga"},
    {"Елена", "Elena"},
    {"Наталья", "Natalia"},
};

// Surnames in the masculine form; the feminine one adds "а" / "a".
constexpr NamePair kRussianSurnames[] = {
    {"Иванов", "Ivanov"},     {"Смирнов", "Smirnov"},    {"Кузнецов", "Kuznetsov"},
    {"Попов", "Popov"},       {"Васильев", "Vasiliev"},  {"Петров", "Petrov"},
    {"Соколов", "Sokolov"},   {"Михайлов", "Mikhailov"}, {"Новиков", "Novikov"},
    {"Фёдоров", "Fedorov"},   {"Морозов", "Morozov"},    {"Волков", "Volkov"},
    {"Алексеев", "Alekseev"}, {"Лебедев", "Lebedev"},    {"Семёнов", "Semenov"},
    {"Егоров", "Egorov"},     {"Павлов", "Pavlov"},      {"Козлов", "Kozlov"},
    {"Степанов", "Stepanov"}, {"Николаев", "Nikolaev"},  {"Зайцев", "Zaytsev"},
};

// A std::array rather than a plain array, so RandomPerson indexes it with size() instead of
// through Pick.
constexpr std::array<std::string_view, 16> kOtherFirst = {
    "John",  "Peter", "Hans",  "Pierre",  "Marco", "Jan",    "Lars", "Juan",
    "Tomas", "Piotr", "Kenji", "Michael", "David", "Stefan", "Erik", "Paulo"};

constexpr std::array<std::string_view, 16> kOtherLast = {
    "Smith",  "Mueller", "Dubois", "Rossi",   "Novak", "Kowalski", "Jensen", "Garcia",
    "Horvat", "Tanaka",  "Brown",  "Schmidt", "Nagy",  "Silva",    "Berg",   "Popescu"};

// Takes the array by reference so that N is deduced from its length; adding names needs no other
// change.
template <typename T, size_t N>
const T& Pick(const T (&items)[N], Rng& rng) {
  return items[rng.Below(N)];
}

}  // namespace

// A span over a table with static storage, so it stays valid for the whole run.
std::span<const Logger> AllLoggers() { return kLoggers; }

PersonName RandomPerson(bool russian, Rng& rng) {
  PersonName name;
  if (!russian) {
    name.latin = std::string(kOtherFirst[rng.Below(kOtherFirst.size())]) + " " +
                 std::string(kOtherLast[rng.Below(kOtherLast.size())]);
    name.native = name.latin;
    return name;
  }
  // The draws always come in the order sex, first name, surname, so a seed gives the same names
  // each time. A Russian operator is a woman with an 8% chance.
  const bool woman = rng.Chance(0.08);
  const NamePair& first = woman ? Pick(kRussianWomen, rng) : Pick(kRussianMen, rng);
  const NamePair& last = Pick(kRussianSurnames, rng);
  // Only the surname is made feminine, with each script's own letter: Ivanov becomes Ivanova, and
  // Иванов becomes Иванова.
  name.native = std::string(first.native) + " " + std::string(last.native) + (woman ? "а" : "");
  name.latin = std::string(first.latin) + " " + std::string(last.latin) + (woman ? "a" : "");
  return name;
}

}  // namespace quillmar::gen
