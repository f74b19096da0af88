#include "refdata/call_parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quillmar::refdata {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(QLM_FIXTURES) / "refdata";

TEST(NormalizeCall, Keys) {
  struct Case {
    const char* call;
    const char* key;  // nullptr: rejected
  };
  const std::vector<Case> cases = {
      {"UA3ABC", "UA3ABC"},
      {" ua3 abc ", "UA3ABC"},
      {"UA3ABC/9", "UA9"},  // call-area change
      {"K1ABC/4", "K4"},    // one-letter prefix with a digit
      {"R3ABC/9", "R9"},
      {"DL1ABC/5", "DL5"},
      {"3DA0XX/1", "3DA1"},
      {"W1ABC/KH6", "KH6"},  // the shorter second part is the prefix
      {"G3XYZ/DL", "DL"},
      {"F/G3XYZ", "F0"},  // single-letter prefix
      {"DL1ABC/F", "F0"},
      {"DL1ABC/P", "DL1ABC/P"},  // a one-letter suffix is kept
      {"UA3ABC/1/P", "UA1/P"},
      {"DL1ABC/QRP", "DL1ABC"},  // designators are dropped
      {"DL1ABC/LH", "DL1ABC"},
      {"DL1ABC/AM", "DL1ABC"},
      {"DL1ABC/BCN", "DL1ABC"},
      {"DL1ABC/A", "DL1ABC"},
      {"DL1ABC/QRP/P", "DL1ABC/P"},
      {"DL1ABC/", "DL1ABC"},
      {"KC4USV/ANT", "ADIF013"},
      {"HK3ABC/0M", "HK3ABC/0M"},
      {"FR5ABC/G", "FR5ABC/G"},
      {"G3XYZ/P/M", "P0/M"},       // both one letter after a one-letter country: "P" + "0"
      {"RA1ABC/MM", nullptr},      // maritime mobile
      {"UA3ABC/9/5", nullptr},     // third part begins with a digit
      {"UA3ABC/P/QRPP", nullptr},  // third part longer than one character
      {"UA-3ABC", nullptr},
      {"U\xD0\x90"
       "3ABC",
       nullptr},  // a Cyrillic A
      {"A", nullptr},
      {"/DL1ABC", nullptr},
      {"DL1ABC//P", nullptr},
      {"DL1ABC/P/M/J", nullptr},  // more than three parts
      {"ABCDE/7", nullptr},       // no call area to change
      {"DL1ABC/X/Y", nullptr},    // a one-letter second part with a third
      {"F/P", "F0/P"},
      {"Q/P", nullptr},  // the prefix part is too short
  };
  for (const Case& c : cases) {
    auto key = NormalizeCall(c.call);
    if (c.key == nullptr) {
      EXPECT_FALSE(key) << c.call << " gave " << key.value_or("");
    } else {
      EXPECT_EQ(key.value_or("(rejected)"), c.key) << c.call;
    }
  }
}

TEST(NormalizeCall, EndTestsReadTheCallAsItCame) {
  // "/MM" and "/ANT" are looked for before the call is cleaned.
  EXPECT_EQ(NormalizeCall("RA1ABC/mm").value_or(""), "RA1ABC");
  EXPECT_EQ(NormalizeCall("KC4USV/ant").value_or(""), "ANT");  // a shorter second part
  EXPECT_FALSE(NormalizeCall("ra1abc/MM"));
}

class FixtureParser : public ::testing::Test {
 protected:
  void SetUp() override { parser_.SetPrefixFile("Prefix.lst"); }

  // The entry names of the hit list, in order.
  std::vector<std::string> Names(std::string_view call) {
    parser_.ParseCall(call);
    std::vector<std::string> names;
    for (const auto& h : parser_.HitList()) names.push_back(h.Name);
    return names;
  }
  std::string Last(std::string_view call) {
    parser_.ParseCall(call);
    const TPrefixData* last = parser_.LastHit();
    return last ? last->Name : "(none)";
  }

  TCallParser parser_{kFixtures};
};

TEST_F(FixtureParser, LoadsRelativeToTheProgramFolder) {
  EXPECT_TRUE(parser_.PrefixFileRead());
  EXPECT_EQ(parser_.PrefixFile(), "Prefix.lst");
  EXPECT_EQ(parser_.List().Count(), 21u);
  EXPECT_TRUE(parser_.List().Indexed());
  TCallParser lower_case{kFixtures};
  lower_case.SetPrefixFile("prefix.LST");  // names are found whatever their case
  EXPECT_TRUE(lower_case.PrefixFileRead());
  EXPECT_EQ(lower_case.List().Count(), 21u);
}

TEST_F(FixtureParser, PortableForms) {
  EXPECT_EQ(Last("UA3ABC/9"), "Asiatic Russia");
  EXPECT_EQ(parser_.Key(), "UA9");
  EXPECT_EQ(Last("K1ABC/4"), "United States of America");
  EXPECT_EQ(parser_.Key(), "K4");
  EXPECT_EQ(Last("W1ABC/KH6"), "Hawaii");
  EXPECT_EQ(Last("G3XYZ/DL"), "Fed. Rep. of Germany");
  EXPECT_EQ(Last("F/G3XYZ"), "France");
  EXPECT_EQ(parser_.Key(), "F0");
  EXPECT_EQ(Last("DL1ABC/QRP"), "Fed. Rep. of Germany");
  EXPECT_EQ(parser_.Key(), "DL1ABC");
  EXPECT_EQ(Last("DL1ABC/LH"), "Fed. Rep. of Germany");
  EXPECT_EQ(Last("HK3ABC/0M"), "Malpelo Island");
  EXPECT_EQ(Last("HK3ABC"), "Colombia");
  EXPECT_EQ(Last("FR5ABC/G"), "Glorioso Islands");
  EXPECT_EQ(Last("FR5ABC"), "Reunion Island");
}

TEST_F(FixtureParser, EveryMatchingCountryGivesAHitAndTheFirstOfTheFileComesLast) {
  // UA9 matches "UA9" of Asiatic Russia and "U" of European Russia, later in the file.
  EXPECT_EQ(Names("UA3ABC/9"), (std::vector<std::string>{"European Russia", "Asiatic Russia"}));
  EXPECT_EQ(Names("W1ABC/KH6"), (std::vector<std::string>{"United States of America", "Hawaii"}));
  EXPECT_EQ(Names("IT9ABC"), (std::vector<std::string>{"Italy", "Sicily"}));
  EXPECT_EQ(Names("K1ABC/4"), (std::vector<std::string>{"United States of America"}));
}

TEST_F(FixtureParser, SuffixKeepsOrBlocksTheMatch) {
  // "/P" and "/M" match masks without a suffix; another letter needs a mask that grades
  // the key 1 (the key ends inside it) or carries that suffix.
  EXPECT_EQ(Last("DL1ABC/P"), "Fed. Rep. of Germany");
  EXPECT_EQ(parser_.Key(), "DL1ABC/P");
  EXPECT_EQ(Last("DL1ABC/M"), "Fed. Rep. of Germany");
  EXPECT_EQ(Last("DL1ABC/J"), "Fed. Rep. of Germany");  // the mask "DL1ABC./J"
  EXPECT_EQ(Last("DL2ABC/J"), "(none)");
  EXPECT_EQ(Last("UA3ABC/1/P"), "European Russia");
  EXPECT_EQ(parser_.Key(), "UA1/P");
  EXPECT_EQ(Last("UA3ABC/9/J"), "Asiatic Russia");  // "UA9/J" ends inside "UA9@."
  EXPECT_EQ(Names("UA3ABC/9/J").size(), 1u);
}

TEST_F(FixtureParser, FailingFormsGiveNoHit) {
  for (const char* call : {"RA1ABC/MM", "UA3ABC/9/5", "UA3ABC/P/QRPP", "UA-3ABC",
                           "U\xD0\x90"
                           "3ABC",
                           "", "Q"}) {
    parser_.ParseCall(call);
    EXPECT_EQ(parser_.Status(), LookupStatus::kRejected) << call;
    EXPECT_TRUE(parser_.HitList().empty()) << call;
    EXPECT_EQ(parser_.LastHit(), nullptr) << call;
  }
  // Known form, no entry: looked up, nothing found.
  parser_.ParseCall("ZZ1ZZ");
  EXPECT_EQ(parser_.Status(), LookupStatus::kFound);
  EXPECT_TRUE(parser_.HitList().empty());
}

TEST_F(FixtureParser, AntarcticaAndTheAdifForm) {
  parser_.ParseCall("KC4USV/ANT");
  ASSERT_EQ(parser_.HitList().size(), 1u);
  EXPECT_EQ(parser_.LastHit()->Name, "Antarctica");
  EXPECT_EQ(parser_.LastHit()->Adif, "13");
  EXPECT_EQ(parser_.LastHit()->Zone6, "74");
  // The ADIF form finds type-1 entries only: 248 is Italy, not Sicily before it.
  EXPECT_EQ(Last("ADIF248"), "Italy");
  // No such country: one all-empty hit.
  parser_.ParseCall("ADIF777");
  ASSERT_EQ(parser_.HitList().size(), 1u);
  EXPECT_EQ(parser_.LastHit()->Name, "");
  EXPECT_EQ(parser_.LastHit()->Adif, "");
  // ADIF0 is no ADIF form: an ordinary look-up ("A[A-K]" of the United States).
  EXPECT_EQ(Names("ADIF0"), std::vector<std::string>{"United States of America"});
}

TEST_F(FixtureParser, RegionsGiveTheirValuesFirstAndProvincesOutermostFirst) {
  // European Russia ("U") matches too and gives the first hit; the regions of Asiatic
  // Russia fill the last one.
  EXPECT_EQ(Names("UA9OTA"), (std::vector<std::string>{"European Russia", "Asiatic Russia"}));
  EXPECT_TRUE(parser_.HitList()[0].Provinces.empty());
  const TPrefixData& h = *parser_.LastHit();
  EXPECT_EQ(h.Name, "Asiatic Russia");
  EXPECT_EQ(h.Provinces, "Outer, Inner");
  EXPECT_EQ(h.Place, "Tomsk");  // type 3 with a point
  EXPECT_EQ(h.Zone6, "31");     // the deepest region's zone
  EXPECT_EQ(h.Zone5, "17");     // the rest from the country
  EXPECT_EQ(h.Group7, "AS");
  EXPECT_EQ(h.Adif, "15");
  EXPECT_EQ(h.PointX, 14820);  // the point of the deepest match
  EXPECT_EQ(h.PointY, 10100);
  EXPECT_EQ(h.SubNames, std::vector<std::string>{"Tomsk city"});  // region without a point

  parser_.ParseCall("UA9MAA");
  EXPECT_EQ(parser_.LastHit()->Provinces, "Outer");
  EXPECT_EQ(parser_.LastHit()->Zone6, "30");
  EXPECT_TRUE(parser_.LastHit()->Place.empty());

  parser_.ParseCall("UA3AAA");  // a type-9 region names the place
  EXPECT_EQ(parser_.LastHit()->Name, "European Russia");
  EXPECT_EQ(parser_.LastHit()->Place, "Moscow city");

  parser_.ParseCall("W6XYZ");  // a zone region of the country
  EXPECT_EQ(parser_.LastHit()->Name, "United States of America");
  EXPECT_EQ(parser_.LastHit()->Provinces, "W6 area");
  EXPECT_EQ(parser_.LastHit()->Zone5, "3");
  EXPECT_EQ(parser_.LastHit()->Zone6, "6");
  EXPECT_EQ(parser_.LastHit()->Group7, "NA");
  EXPECT_EQ(parser_.LastHit()->Adif, "291");
}

TEST_F(FixtureParser, ACountryWithoutAPointGivesNoResult) {
  EXPECT_EQ(Names("QQ1ABC"), std::vector<std::string>{});
}

TEST_F(FixtureParser, HitListIsEmptiedByEveryLookUp) {
  EXPECT_EQ(Last("UA3ABC/9"), "Asiatic Russia");
  parser_.ParseCall("RA1ABC/MM");
  EXPECT_TRUE(parser_.HitList().empty());
  parser_.ParseCall("UA9OTA");
  parser_.ParseCall("DL1ABC");
  ASSERT_EQ(parser_.HitList().size(), 1u);
  EXPECT_TRUE(parser_.LastHit()->Provinces.empty());
  EXPECT_TRUE(parser_.LastHit()->SubNames.empty());
}

TEST(CallParser, MissingFileGivesAnEmptyListAndNoHits) {
  TCallParser parser{kFixtures};
  parser.SetPrefixFile("NoSuchPrefix.lst");
  EXPECT_FALSE(parser.PrefixFileRead());
  EXPECT_EQ(parser.List().Count(), 0u);
  parser.ParseCall("UA3ABC");
  EXPECT_TRUE(parser.HitList().empty());
  parser.SetCallFile("calls.lst");  // kept, never used
  EXPECT_EQ(parser.CallFile(), "calls.lst");
}

TEST(CallParser, AbsoluteNamesAndBackslashes) {
  TCallParser parser{"/nonexistent-home"};
  parser.SetPrefixFile((kFixtures / "Prefix.lst").string());
  EXPECT_TRUE(parser.PrefixFileRead());

  std::filesystem::path home = std::filesystem::temp_directory_path() / "qlm_refdata_home";
  std::filesystem::create_directories(home / "DAT");
  std::filesystem::copy_file(kFixtures / "Prefix.lst", home / "DAT" / "Prefix.lst",
                             std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(ResolveProgramFile(home, "DAT\\\\Prefix.lst"), home / "DAT" / "Prefix.lst");
  TCallParser in_dat{home};
  in_dat.SetPrefixFile("DAT\\Prefix.lst");
  EXPECT_TRUE(in_dat.PrefixFileRead());
  std::filesystem::remove_all(home);
}

TEST(CallParser, LookUpErrorOnAnEntryWithoutAdif) {
  TCallParser parser;
  parser.LoadPrefixText(
      "h1\nh2\nh3\n"
      "0100|1|1|Broken||||||x||||B\n"
      "0100|1|1|Antarctica||||||13||||CE9\n");
  parser.ParseCall("KC4USV/ANT");
  EXPECT_EQ(parser.Status(), LookupStatus::kError);
  EXPECT_TRUE(parser.HitList().empty());
  parser.ParseCall("CE9AA");  // ordinary look-ups do not read Adif
  EXPECT_EQ(parser.LastHit()->Name, "Antarctica");
}

}  // namespace
}  // namespace quillmar::refdata
