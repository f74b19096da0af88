/*
 * Maps Russian calls to regions and does the map arithmetic for stations. RegionOfCall reads the
 * district digit of a call, folding 5, 7 and 8 onto 3, 6 and 9, and picks the table row whose
 * letters hold the character after that digit; failing that, a row of the same district chosen by
 * a hash of the whole call, so one call always gets one region. MakeLocator turns a point into a
 * six-character grid locator. ApproxDistanceKm and Offset treat the earth as flat near a point,
 * shrinking longitude by the cosine of latitude, which CosDegrees computes from its own series.
 */
#include "gen/regions.h"

#include <cmath>

namespace quillmar::gen {
namespace {

// Rows of one district must stay next to each other, since RegionOfCall indexes from the
// district's first row; row 10 must stay Moscow, its fallback. Where two rows of a district list
// the same letter, the earlier one wins.
constexpr Region kRegions[] = {
    {"SP", '1', "ABFGJLM", 59.94, 30.31, "Санкт-Петербург", "Saint Petersburg"},
    {"LO", '1', "CDE", 59.57, 30.13, "Гатчина", "Gatchina"},
    {"KL", '1', "N", 61.79, 34.36, "Петрозаводск", "Petrozavodsk"},
    {"AR", '1', "O", 64.54, 40.54, "Архангельск", "Arkhangelsk"},
    {"NO", '1', "P", 67.64, 53.00, "Нарьян-Мар", "Naryan-Mar"},
    {"VO", '1', "QRS", 59.22, 39.89, "Вологда", "Vologda"},
    {"NV", '1', "T", 58.52, 31.27, "Великий Новгород", "Veliky Novgorod"},
    {"PS", '1', "UW", 57.82, 28.33, "Псков", "Pskov"},
    {"MU", '1', "Z", 68.97, 33.08, "Мурманск", "Murmansk"},
    {"KA", '2', "FK", 54.71, 20.51, "Калининград", "Kaliningrad"},
    {"MA", '3', "ABC", 55.76, 37.62, "Москва", "Moscow"},
    {"MO", '3', "DFHJ", 55.43, 37.55, "Подольск", "Podolsk"},
    {"OR", '3', "E", 52.97, 36.07, "Орёл", "Oryol"},
    {"LP", '3', "G", 52.61, 39.60, "Липецк", "Lipetsk"},
    {"TV", '3', "I", 56.86, 35.90, "Тверь", "Tver"},
    {"SM", '3', "L", 54.78, 32.04, "Смоленск", "Smolensk"},
    {"YR", '3', "M", 57.63, 39.87, "Ярославль", "Yaroslavl"},
    {"KS", '3', "N", 57.77, 40.93, "Кострома", "Kostroma"},
    {"TL", '3', "P", 54.19, 37.62, "Тула", "Tula"},
    {"VR", '3', "Q", 51.67, 39.18, "Воронеж", "Voronezh"},
    {"TB", '3', "R", 52.72, 41.45, "Тамбов", "Tambov"},
    {"RA", '3', "S", 54.63, 39.74, "Рязань", "Ryazan"},
    {"NN", '3', "T", 56.33, 44.00, "Нижний Новгород", "Nizhny Novgorod"},
    {"IV", '3', "U", 57.00, 40.97, "Иваново", "Ivanovo"},
    {"VL", '3', "V", 56.13, 40.40, "Владимир", "Vladimir"},
    {"KU", '3', "W", 51.73, 36.19, "Курск", "Kursk"},
    {"KG", '3', "X", 54.51, 36.26, "Калуга", "Kaluga"},
    {"BR", '3', "Y", 53.24, 34.37, "Брянск", "Bryansk"},
    {"BO", '3', "Z", 50.60, 36.59, "Белгород", "Belgorod"},
    {"VG", '4', "AB", 48.71, 44.51, "Волгоград", "Volgograd"},
    {"SR", '4', "CD", 51.53, 46.03, "Саратов", "Saratov"},
    {"PE", '4', "F", 53.20, 45.00, "Пенза", "Penza"},
    {"SA", '4', "HI", 53.20, 50.15, "Самара", "Samara"},
    {"UL", '4', "LM", 54.32, 48.40, "Ульяновск", "Ulyanovsk"},
    {"KI", '4', "NO", 58.60, 49.66, "Киров", "Kirov"},
    {"TA", '4', "PQR", 55.79, 49.12, "Казань", "Kazan"},
    {"MR", '4', "S", 56.63, 47.89, "Йошкар-Ола", "Yoshkar-Ola"},
    {"MD", '4', "U", 54.18, 45.18, "Саранск", "Saransk"},
    {"UD", '4', "W", 56.85, 53.20, "Ижевск", "Izhevsk"},
    {"CU", '4', "YZ", 56.14, 47.25, "Чебоксары", "Cheboksary"},
    {"KR", '6', "ABCD", 45.04, 38.98, "Краснодар", "Krasnodar"},
    {"KC", '6', "E", 44.23, 42.05, "Черкесск", "Cherkessk"},
    {"ST", '6', "FH", 45.04, 41.97, "Ставрополь", "Stavropol"},
    {"KM", '6', "I", 46.31, 44.26, "Элиста", "Elista"},
    {"SO", '6', "J", 43.02, 44.68, "Владикавказ", "Vladikavkaz"},
    {"RO", '6', "LMN", 47.23, 39.72, "Ростов-на-Дону", "Rostov-on-Don"},
    {"CN", '6', "P", 43.32, 45.69, "Грозный", "Grozny"},
    {"IN", '6', "Q", 43.17, 44.81, "Назрань", "Nazran"},
    {"AO", '6', "U", 46.35, 48.04, "Астрахань", "Astrakhan"},
    {"DA", '6', "W", 42.98, 47.50, "Махачкала", "Makhachkala"},
    {"KB", '6', "X", 43.49, 43.61, "Нальчик", "Nalchik"},
    {"AD", '6', "Y", 44.61, 40.10, "Майкоп", "Maykop"},
    {"CB", '9', "AB", 55.16, 61.40, "Челябинск", "Chelyabinsk"},
    {"SV", '9', "CDE", 56.84, 60.61, "Екатеринбург", "Yekaterinburg"},
    {"PM", '9', "FG", 58.01, 56.25, "Пермь", "Perm"},
    {"TO", '9', "HI", 56.48, 84.95, "Томск", "Tomsk"},
    {"HM", '9', "J", 61.00, 69.02, "Ханты-Мансийск", "Khanty-Mansiysk"},
    {"YN", '9', "K", 66.53, 66.61, "Салехард", "Salekhard"},
    {"TN", '9', "L", 57.15, 65.53, "Тюмень", "Tyumen"},
    {"OM", '9', "MN", 54.99, 73.37, "Омск", "Omsk"},
    {"NS", '9', "OP", 55.03, 82.92, "Новосибирск", "Novosibirsk"},
    {"KN", '9', "Q", 55.44, 65.34, "Курган", "Kurgan"},
    {"OB", '9', "RS", 51.77, 55.10, "Оренбург", "Orenburg"},
    {"KE", '9', "UV", 55.35, 86.09, "Кемерово", "Kemerovo"},
    {"BA", '9', "W", 54.74, 55.97, "Уфа", "Ufa"},
    {"KO", '9', "X", 61.67, 50.84, "Сыктывкар", "Syktyvkar"},
    {"AL", '9', "Y", 53.35, 83.78, "Барнаул", "Barnaul"},
    {"GA", '9', "Z", 51.96, 85.96, "Горно-Алтайск", "Gorno-Altaysk"},
    {"KK", '0', "AB", 56.01, 92.87, "Красноярск", "Krasnoyarsk"},
    {"HK", '0', "C", 48.48, 135.07, "Хабаровск", "Khabarovsk"},
    {"EA", '0', "D", 48.79, 132.92, "Биробиджан", "Birobidzhan"},
    {"SL", '0', "F", 46.96, 142.73, "Южно-Сахалинск", "Yuzhno-Sakhalinsk"},
    {"MG", '0', "I", 59.56, 150.80, "Магадан", "Magadan"},
    {"AM", '0', "J", 50.29, 127.53, "Благовещенск", "Blagoveshchensk"},
    {"CK", '0', "K", 64.73, 177.51, "Анадырь", "Anadyr"},
    {"PK", '0', "LMN", 43.12, 131.89, "Владивосток", "Vladivostok"},
    {"BU", '0', "O", 51.83, 107.58, "Улан-Удэ", "Ulan-Ude"},
    {"YA", '0', "QR", 62.03, 129.73, "Якутск", "Yakutsk"},
    {"IR", '0', "ST", 52.29, 104.28, "Иркутск", "Irkutsk"},
    {"CT", '0', "UV", 52.03, 113.50, "Чита", "Chita"},
    {"HA", '0', "W", 53.72, 91.44, "Абакан", "Abakan"},
    {"TU", '0', "Y", 51.72, 94.45, "Кызыл", "Kyzyl"},
    {"KT", '0', "XZ", 53.02, 158.65, "Петропавловск-Камчатский", "Petropavlovsk-Kamchatsky"},
};

constexpr double kKmPerDegreeLat = 111.2;
constexpr double kKmPerDegreeLon = 111.32;

// Newer districts 5, 7 and 8 share the regions of the older 3, 6 and 9.
char DistrictOf(char digit) {
  // Digits not listed here come back unchanged, so with this table every digit has at least one
  // row.
  switch (digit) {
    case '5':
      return '3';
    case '7':
      return '6';
    case '8':
      return '9';
    default:
      return digit;
  }
}

}  // namespace

std::span<const Region> AllRegions() { return kRegions; }

bool IsRussianCall(std::string_view call) {
  if (call.size() < 3) return false;
  if (call[0] == 'R') return true;
  return call[0] == 'U' && call[1] >= 'A' && call[1] <= 'I';
}

const Region& RegionOfCall(std::string_view call) {
  // A call without a digit falls into district 3 with letter '?', and so does one ending in its
  // digit. No row lists '?', so such calls end in the hash pick below.
  const size_t digit_at = call.find_first_of("0123456789");
  const char district = digit_at == std::string_view::npos ? '3' : DistrictOf(call[digit_at]);
  const char letter =
      digit_at != std::string_view::npos && digit_at + 1 < call.size() ? call[digit_at + 1] : '?';
  // Counts this district's rows for the hash pick, as long as no row has matched.
  const Region* first_of_district = nullptr;
  size_t in_district = 0;
  for (const Region& r : kRegions) {
    if (r.district != district) continue;
    if (r.letters.find(letter) != std::string_view::npos) return r;
    if (first_of_district == nullptr) first_of_district = &r;
    ++in_district;
  }
  // Keeps the result a valid row for a district that has no rows at all.
  if (first_of_district == nullptr) {
    first_of_district = &kRegions[10];  // no such district: Moscow
    in_district = 1;
  }
  // Example: "UA3KAA" has K, which no district-3 row lists, so the hash is taken modulo 19, the
  // district-3 row count, and added to the index of row MA.
  size_t hash = 0;
  for (char c : call) hash = hash * 31 + static_cast<unsigned char>(c);
  return first_of_district[hash % in_district];
}

std::string MakeLocator(GeoPoint p) {
  // x counts steps of 1/12 degree of longitude, y steps of 1/24 degree of latitude, 4320 each
  // across the globe, clamped to 0..4319. A field is 240 steps, a square 24, a subsquare one.
  // Moscow at 55.76, 37.62 gives x 2611 and y 3498, hence "KO85TS".
  const int x = static_cast<int>(std::floor((p.lon + 180.0) * 12.0));
  const int y = static_cast<int>(std::floor((p.lat + 90.0) * 24.0));
  const int xs = x < 0 ? 0 : (x > 4319 ? 4319 : x);
  const int ys = y < 0 ? 0 : (y > 4319 ? 4319 : y);
  std::string loc(6, ' ');
  loc[0] = static_cast<char>('A' + xs / 240);
  loc[1] = static_cast<char>('A' + ys / 240);
  loc[2] = static_cast<char>('0' + xs % 240 / 24);
  loc[3] = static_cast<char>('0' + ys % 240 / 24);
  loc[4] = static_cast<char>('A' + xs % 24);
  loc[5] = static_cast<char>('A' + ys % 24);
  return loc;
}

double CosDegrees(double degrees) {
  constexpr double kPi = 3.14159265358979323846;
  // The angle is first brought into [-pi, pi] so the series below converges quickly. Each term is
  // the previous one times -x²/((2n-1)(2n)); twenty terms stay far below double precision even at
  // pi.
  double x = degrees * (kPi / 180.0);
  while (x > kPi) x -= 2 * kPi;
  while (x < -kPi) x += 2 * kPi;
  const double x2 = x * x;
  double term = 1;
  double sum = 1;
  for (int n = 1; n < 20; ++n) {
    term *= -x2 / ((2 * n - 1) * (2 * n));
    sum += term;
  }
  return sum;
}

double ApproxDistanceKm(GeoPoint a, GeoPoint b) {
  // Longitude is scaled by the cosine of the mean latitude: at 60 degrees one degree east is
  // 111.32 × 0.5 = 55.66 km, while one degree north stays 111.2 km.
  const double dx = (b.lon - a.lon) * kKmPerDegreeLon * CosDegrees((a.lat + b.lat) / 2);
  const double dy = (b.lat - a.lat) * kKmPerDegreeLat;
  return std::sqrt(dx * dx + dy * dy);
}

GeoPoint Offset(GeoPoint p, double dx_km, double dy_km) {
  // Inverse of the same scaling, with the cosine taken at the starting latitude. Positive dx moves
  // east and positive dy moves north.
  GeoPoint q;
  q.lat = p.lat + dy_km / kKmPerDegreeLat;
  q.lon = p.lon + dx_km / (kKmPerDegreeLon * CosDegrees(p.lat));
  return q;
}

}  // namespace quillmar::gen
