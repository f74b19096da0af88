#include "refdata/prefix_list.h"

#include <gtest/gtest.h>

namespace quillmar::refdata {
namespace {

constexpr const char* kHeader = "header 1\nheader 2\nheader 3\n";

// One line of a prefix file: fields 0 to 13, the ones not named here empty.
std::string Line(std::string code, std::string name, std::string adif, std::string masks,
                 std::string x = "1", std::string y = "1") {
  return code + "|" + x + "|" + y + "|" + name + "||||||" + adif + "||||" + masks + "\n";
}

std::vector<std::string> MatchedNames(const TPrefixList& list, std::string_view key) {
  std::vector<RawMatch> raw;
  list.CollectMatches(key, raw);
  std::vector<std::string> names;
  for (const auto& m : raw) names.push_back(list.Entry(m.entry).Name);
  return names;
}

TEST(PrefixList, MaskGrades) {
  struct Case {
    const char* key;
    const char* mask;
    int prefix;
    int suffix;
  };
  const std::vector<Case> cases = {
      {"UA9", "UA9", 2, 3},      // both end together
      {"UA9ABC", "UA9", 2, 3},   // the mask ends inside the key
      {"UA9", "UA9@", 1, 3},     // the key ends inside the mask
      {"UA9", "UA9.", 2, 3},     // only "." left
      {"UA9", "UA9@.", 1, 3},    // left part ends with ".": a key ending in a digit
      {"UA9A", "UA9@@.", 0, 3},  // ... but not one ending in a letter
      {"DL1ABC", "DL1ABC.", 2, 3},
      {"DL1ABCD", "DL1ABC.", 0, 3},  // "." stops longer calls
      {"DL1ABC", "D[A-R]", 2, 3},
      {"DS1ABC", "D[A-R]", 0, 3},
      {"D-1", "[-A]-", 0, 3},  // keys never hold "-", but the class parses
      {"A-", "[-A]", 2, 3},
      {"K6ABC", "[KNW]6", 2, 3},
      {"W6", "[KNW]6", 2, 3},
      {"K5", "[KNW]6", 0, 3},
      {"K5", "K#", 2, 3},
      {"KA", "K#", 0, 3},
      {"KA", "K@", 2, 3},
      {"K9", "K?", 2, 3},
      {"KZ", "K[A-CX-Z]", 2, 3},
      {"KM", "K[A-CX-Z]", 0, 3},
      {"DL1ABC/P", "DL", 2, 3},  // key with "/", mask without: P or M
      {"DL1ABC/M", "DL", 2, 3},
      {"DL1ABC/J", "DL", 2, 1},         // any other suffix
      {"DL1ABC", "DL1ABC./J", 2, 2},    // key without "/", mask with
      {"DL1ABC/J", "DL1ABC./J", 2, 3},  // both, equal from the "/" on
      {"DL1ABC/P", "DL1ABC./J", 2, 0},
      {"HK3ABC/0M", "HK/0M", 2, 3},
      {"ABC", "/P", 0, 0},  // nothing before the mask's "/"
  };
  for (const Case& c : cases) {
    MaskGrades g = TPrefixList::GradeMask(c.key, c.mask);
    EXPECT_EQ(g.prefix, c.prefix) << c.key << " ~ " << c.mask;
    if (g.prefix != 0) {
      EXPECT_EQ(g.suffix, c.suffix) << c.key << " ~ " << c.mask;
    }
  }
}

TEST(PrefixList, ShortFilesAreEmpty) {
  TPrefixList list;
  list.LoadFromText("h1\nh2\n" + Line("0100", "A", "1", "A"));
  EXPECT_EQ(list.Count(), 0u);
  list.LoadFromText("");
  EXPECT_EQ(list.Count(), 0u);
}

TEST(PrefixList, LineRules) {
  TPrefixList list;
  // A kept line with fewer than 14 fields stops the loading.
  list.LoadFromText(std::string(kHeader) + "no bars at all\n" + "0100|1|2|three|fields\n" +
                    Line("0100", "Never read", "1", "NR"));
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_FALSE(list.Indexed());

  list.LoadFromText(std::string(kHeader) +
                    "x|y|z\n"                                        // fewer than 4 fields: ignored
                    "0400|0|0|Old\n"                                 // type 4 is not kept: ignored
                    + Line("0500", "Old", "", "OLD") +               // nor type 5
                    Line("-0100", "Dash", "1", "DA", "10", "20") +   // "-", "L", "M" dropped
                    Line("L0100", "Letter L", "2", "LA", "x", "") +  // not numbers: no point
                    Line("M0600", "Letter M", "3", "MA|") +          // a trailing "|" adds nothing
                    Line("0A00", "Type ten", "4", "TA") +            // type 10: ignored
                    Line("010A", "Level ten", "5", "LT") + Line("01ZZ", "Bad level", "6", "BL"));
  ASSERT_EQ(list.Count(), 5u);
  EXPECT_TRUE(list.Indexed());
  EXPECT_EQ(list.Entry(0).Name, "Dash");
  EXPECT_EQ(list.Entry(0).type, 1);
  EXPECT_EQ(list.Entry(0).PointX, 10);
  EXPECT_EQ(list.Entry(0).PointY, 20);
  EXPECT_EQ(list.Entry(1).PointX, kNoPoint);
  EXPECT_EQ(list.Entry(1).PointY, kNoPoint);
  EXPECT_EQ(list.Entry(2).type, 6);
  EXPECT_EQ(list.Entry(2).masks, "MA");
  EXPECT_EQ(list.Entry(3).level, 10);
  EXPECT_EQ(list.Entry(4).level, 0);
  EXPECT_EQ(list.Entry(4).index, 4);
}

TEST(PrefixList, CodesOfOneOrThreeCharactersReadWhatTheyHold) {
  struct Case {
    const char* code;
    bool kept;
    int type;
    int level;
  };
  const std::vector<Case> cases = {
      {"1", true, 1, 0},     // one hexadecimal digit: type 1, no level
      {"6", true, 6, 0},     //
      {"-1", true, 1, 0},    // after the dropped "-"
      {"L9", true, 9, 0},    //
      {"4", false, 0, 0},    // type 4 is not kept
      {"G", false, 0, 0},    // not hexadecimal
      {"", false, 0, 0},     // no code at all
      {"011", true, 1, 1},   // a level of one digit
      {"0201", true, 2, 1},  //
  };
  for (const Case& c : cases) {
    TPrefixList list;
    list.LoadFromText(std::string(kHeader) + Line(c.code, "Entry", "1", "EA"));
    ASSERT_EQ(list.Count(), c.kept ? 1u : 0u) << "code \"" << c.code << "\"";
    if (!c.kept) continue;
    EXPECT_EQ(list.Entry(0).type, c.type) << c.code;
    EXPECT_EQ(list.Entry(0).level, c.level) << c.code;
  }
}

TEST(PrefixList, EmptyLastFieldDoesNotCount) {
  TPrefixList list;
  // The masks field is empty and last: the line has 13 fields and stops the loading.
  list.LoadFromText(std::string(kHeader) + Line("0100", "First", "1", "FA") +
                    Line("0100", "No masks", "2", "") + Line("0100", "Never read", "3", "NR"));
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_FALSE(list.Indexed());
  EXPECT_TRUE(MatchedNames(list, "FA1A").empty()) << "no index, no match";
}

TEST(PrefixList, FieldsAreReadInOrder) {
  TPrefixList list;
  list.LoadFromText(std::string(kHeader) +
                    "0100|-16537|6768|United States|K|5|8|NA|-5|291|ten|eleven|twelve|K,W\n");
  ASSERT_EQ(list.Count(), 1u);
  const TPrefixEntry& e = list.Entry(0);
  EXPECT_EQ(e.Name, "United States");
  EXPECT_EQ(e.Text4, "K");
  EXPECT_EQ(e.Zone5, "5");
  EXPECT_EQ(e.Zone6, "8");
  EXPECT_EQ(e.Group7, "NA");
  EXPECT_EQ(e.Text8, "-5");
  EXPECT_EQ(e.Adif, "291");
  EXPECT_EQ(e.Text10, "ten");
  EXPECT_EQ(e.masks, "K,W");
}

TEST(PrefixList, ParentsAndChildren) {
  TPrefixList list;
  list.LoadFromText(std::string(kHeader) +           //
                    Line("0100", "C1", "1", "A") +   // 0
                    Line("0201", "R1", "", "AB") +   // 1: parent 0
                    Line("0202", "R2", "", "ABC") +  // 2: parent 1
                    Line("0301", "R3", "", "AD") +   // 3: parent 0
                    Line("0203", "R4", "", "ADE") +  // 4: parent 3, the nearest lower level
                    Line("0100", "C2", "2", "B") +   // 5: no parent
                    Line("0902", "R5", "", "BA"));   // 6: parent 5
  ASSERT_EQ(list.Count(), 7u);
  std::vector<int> parents;
  for (const auto& e : list.Entries()) parents.push_back(e.parent);
  EXPECT_EQ(parents, (std::vector<int>{-1, 0, 1, 0, 3, -1, 5}));
  EXPECT_EQ(list.Entry(0).children, (std::vector<int>{1, 3}));
  EXPECT_EQ(list.Entry(3).children, (std::vector<int>{4}));
  // Look-up descends depth first through matching children only.
  EXPECT_EQ(MatchedNames(list, "ABC1"), (std::vector<std::string>{"C1", "R1", "R2"}));
  EXPECT_EQ(MatchedNames(list, "ADE1"), (std::vector<std::string>{"C1", "R3", "R4"}));
  EXPECT_EQ(MatchedNames(list, "AX1"), (std::vector<std::string>{"C1"}));
}

TEST(PrefixList, IndexListsTopLevelEntriesInFileOrder) {
  TPrefixList list;
  list.LoadFromText(std::string(kHeader) + Line("0100", "Any K", "1", "K") +
                    Line("0200", "Region at level 0", "", "K") +  // type 2: not indexed
                    Line("0600", "Digits", "2", "K#,K#") +        // two masks, one bucket
                    Line("0100", "Letters", "3", "[K-L]@"));
  EXPECT_EQ(MatchedNames(list, "K1A"), (std::vector<std::string>{"Any K", "Digits"}));
  EXPECT_EQ(MatchedNames(list, "KA1"), (std::vector<std::string>{"Any K", "Letters"}));
  EXPECT_EQ(MatchedNames(list, "LA1"), (std::vector<std::string>{"Letters"}));
  EXPECT_TRUE(MatchedNames(list, "1A").empty());
  EXPECT_TRUE(MatchedNames(list, "K").empty()) << "a key has at least two characters";
}

TEST(PrefixList, LowerLevelNeedsTheMaskToEndInsideTheKey) {
  TPrefixList list;
  list.LoadFromText(std::string(kHeader) + Line("0100", "Country", "1", "UA9@") +
                    Line("0201", "Open region", "", "UA9@") +
                    Line("0201", "Closed region", "", "UA9"));
  // "UA9" ends inside "UA9@": enough at the top level, not below it.
  EXPECT_EQ(MatchedNames(list, "UA9"), (std::vector<std::string>{"Country", "Closed region"}));
  EXPECT_EQ(MatchedNames(list, "UA9A"),
            (std::vector<std::string>{"Country", "Open region", "Closed region"}));
}

TEST(PrefixList, AdifLookUp) {
  TPrefixList list;
  list.LoadFromText(std::string(kHeader) + Line("0600", "Six", "13", "SA") +
                    Line("0100", "One", "13", "OA"));
  ASSERT_NE(list.FindAdif(13), nullptr);
  EXPECT_EQ(list.FindAdif(13)->Name, "One");
  EXPECT_EQ(list.FindAdif(14), nullptr);
  // A country entry without a number is damage the call parser reports as a failed look-up.
  TPrefixList damaged;
  damaged.LoadFromText(std::string(kHeader) + Line("0100", "No number", "", "NN"));
  EXPECT_THROW(damaged.FindAdif(13), PrefixEntryError);
}

}  // namespace
}  // namespace quillmar::refdata
