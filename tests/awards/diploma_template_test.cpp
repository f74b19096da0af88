/*
 * Checks the parts a diploma template is built from. It covers FillFieldText putting one row's
 * values into a field's placeholders, the colour names and numbers used in project files, and
 * fields added from a chosen macro and removed in the editor.
 */
#include <gtest/gtest.h>

#include "awards/diploma_render.h"
#include "awards/diploma_template.h"
#include "diploma_test_util.h"

namespace quillmar::awards {
namespace {

TEST(DiplomaFill, EveryPlaceholderOfTheTextReplacedInOnePass) {
  core::Table data(1, kDiplomaColumns);
  data.AppendRow({"UA1ABC", "UA1ABC", "Иванов Иван", "SO-CW", "1", "120", "35", "4200"});
  data.AppendRow({"X", "<NAME>", "Петров"});
  struct Case {
    std::size_t row;
    const char* text;
    std::optional<std::string> filled;
  };
  const Case cases[] = {
      {1, "Участник <CALL>", "Участник  UA1ABC "},
      {1, "<CALL> <NAME>", " UA1ABC   Иванов Иван "},
      {1, "<NUMB> место в <GROUP>: <RESULT> очков", " 1  место в  SO-CW :  4200  очков"},
      // Written exactly once, the placeholder is replaced in every letter case.
      {1, "<CALL> = <call>", " UA1ABC  =  UA1ABC "},
      {1, "<call>", std::nullopt},
      {1, "Диплом", std::nullopt},
      // A value that looks like a placeholder is printed as it is.
      {2, "<CALL> <NAME>", " <NAME>   Петров "},
  };
  // Each value is padded with a space on either side. A text with no upper-case placeholder gives
  // nullopt.
  for (const Case& c : cases) EXPECT_EQ(FillFieldText(c.text, data, c.row), c.filled) << c.text;
}

TEST(DiplomaColour, StandardNamesThroughOneTable) {
  // The stored value keeps red in its lowest byte, so 0x0000FF is clRed. A value without a name is
  // written as "$00" and six upper-case hex digits.
  const std::pair<FileColour, const char*> cases[] = {
      {0x000000, "clBlack"},   {0x0000FF, "clRed"},       {0xFF0000, "clBlue"},
      {0x008000, "clGreen"},   {0xFFFFFF, "clWhite"},     {0xC0C0C0, "clSilver"},
      {0x123456, "$00123456"}, {0x00ABCDEF, "$00ABCDEF"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(ColourText(value), text);
    EXPECT_EQ(ParseColourText(text), value) << text;
  }
  // Reading also accepts clLtGray and a plain decimal number. An unknown name or bad hex gives
  // nullopt.
  EXPECT_EQ(ParseColourText("clLtGray"), 0xC0C0C0u);
  EXPECT_EQ(ParseColourText("255"), 0xFFu);
  EXPECT_EQ(ParseColourText("clNoSuch"), std::nullopt);
  EXPECT_EQ(ParseColourText("$12G"), std::nullopt);
  EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
  // FromQColor puts red into the low byte, so 0x12, 0x34, 0x56 become 0x563412.
  EXPECT_EQ(FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
}

TEST(DiplomaTemplateEdit, MacroFieldsNumberedAndCentredOnThePoint) {
  DiplomaTemplate diploma;
  MacroFieldChoice choice;
  choice.macro = 1;  // Ф.И.О.
  choice.before = "Награждается";
  choice.font_style = kBold | kItalic;
  choice.alignment = FieldAlignment::kCenter;
  TextField first = diploma.AddMacroField(choice, 400, 300);
  // The text is the chosen words, a blank, the placeholder and a trailing blank.
  EXPECT_EQ(first.text, "Награждается <NAME> ");
  EXPECT_EQ(first.tag, 1);
  EXPECT_EQ(first.font_style, kBold | kItalic);
  QRect box = FieldBox(first);
  EXPECT_NEAR(box.center().x(), 400, 1);
  EXPECT_NEAR(box.center().y(), 300, 1);

  choice.macro = 0;
  choice.before.clear();
  EXPECT_EQ(diploma.AddMacroField(choice, 10, 10).tag, 2);
  EXPECT_TRUE(diploma.RemoveField(1));
  EXPECT_FALSE(diploma.RemoveField(1));
  // Numbers count on while the editor is open; a removed one is not given again.
  EXPECT_EQ(diploma.AddMacroField(choice, 10, 10).tag, 3);
  EXPECT_EQ(diploma.fields.size(), 2u);
}

}  // namespace
}  // namespace quillmar::awards
