/*
 * Tests the diploma project file: a Windows-1251 XML list of text fields with CR LF line ends,
 * with the background picture saved beside it under the same name plus ".BMP". WriteProject and
 * ReadProject are checked as a round trip that must give both files back byte for byte.
 * ParseProject is checked on raw text in either encoding and on broken input. SaveProject and
 * OpenProject are checked for how they ask, report and add loaded fields to an editor's own.
 */
#include <gtest/gtest.h>

#include "awards/diploma_project.h"
#include "awards/diploma_render.h"
#include "core/codepage.h"
#include "core/temp_dir.h"
#include "diploma_test_util.h"

namespace quillmar::awards {
namespace {

using core::test::GetBytes;
using core::test::PutBytes;

// The call field leaves its font name and size unset, and the saved file shows them as Times New
// Roman and 14.
DiplomaTemplate SampleTemplate() {
  DiplomaTemplate diploma;
  diploma.background = PlainBlank(QSize(320, 200), "ДИПЛОМ");
  TextField call;
  call.text = "Участник <CALL>";
  call.x = 40;
  call.y = 90;
  call.colour = 0x0000FF;
  call.font_style = kBold | kUnderline;
  call.alignment = FieldAlignment::kCenter;
  diploma.AddField(call);
  TextField name;
  name.text = " <NAME> & <GROUP> ";
  name.x = 12;
  name.y = 140;
  name.colour = 0x123456;
  name.font_name = "DejaVu Sans";
  name.font_size = 11;
  name.font_style = kItalic | kStrikeOut;
  name.alignment = FieldAlignment::kRight;
  diploma.AddField(name);
  return diploma;
}

TEST(DiplomaProject, SaveLoadSaveGivesTheSameBytes) {
  core::test::TempDir dir;
  DiplomaTemplate diploma = SampleTemplate();
  WriteProject(diploma, dir / "first.QLMDiploma");
  DiplomaTemplate loaded = ReadProject(dir / "first.QLMDiploma");
  EXPECT_EQ(loaded.fields, diploma.fields);
  EXPECT_EQ(loaded.background.size(), QSize(320, 200));
  WriteProject(loaded, dir / "second.QLMDiploma");
  // Equal bytes after the second save show that reading keeps everything writing puts out, for the
  // project and for the picture beside it.
  EXPECT_EQ(GetBytes(dir / "second.QLMDiploma"), GetBytes(dir / "first.QLMDiploma"));
  EXPECT_EQ(GetBytes(dir / "second.QLMDiploma.BMP"), GetBytes(dir / "first.QLMDiploma.BMP"));

  std::string bytes = GetBytes(dir / "first.QLMDiploma");
  EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")),
            R"(<?xml version="1.0" encoding="windows-1251" standalone="yes"?>)");
  // The caption is stored escaped and in Windows-1251, so the search text is converted the same
  // way before the lookup.
  EXPECT_NE(bytes.find(core::Utf8ToCp1251("<Caption>Участник &lt;CALL&gt;</Caption>")),
            std::string::npos);
  for (const char* element :
       {"<Top>90</Top>", "<Left>40</Left>", "<Font_Color>clRed</Font_Color>",
        "<Font_Color>$00123456</Font_Color>", "<Font_Name>Times New Roman</Font_Name>",
        "<Font_Size>14</Font_Size>", "<Font_Style>5</Font_Style>", "<Font_Style>10</Font_Style>",
        "<Tag>2</Tag>", "<Alignment>Center</Alignment>", "<Alignment>Right</Alignment>"}) {
    EXPECT_NE(bytes.find(element), std::string::npos) << element;
  }
  // The first "\n<" must sit right after a "\r", so a bare LF line end fails here.
  EXPECT_EQ(bytes.find("\n<"), bytes.find("\r\n<") + 1) << "lines end CR LF";
}

TEST(DiplomaProject, ReadBackFromUtf8ToleratingAStyleOnly) {
  // The text opens with three bytes before a declaration that still says windows-1251, and the
  // test expects it to be read as UTF-8. Dropping those bytes with substr(3) gives the
  // Windows-1251 copy.
  const std::string text =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
      "<QLMDiploma><Elements_Text>\n"
      "<Lab_Text><Top>5</Top><Left>6</Left><Caption>Место <NUMB></Caption>"
      "<Font_Color>clGreen</Font_Color><Font_Name>Arial</Font_Name><Font_Size>20</Font_Size>"
      "<Font_Style>жирный</Font_Style><Tag>7</Tag><Alignment>Right</Alignment></Lab_Text>\n"
      "<Lab_Text><Caption>Без стиля <CALL></Caption></Lab_Text>\n"
      "</Elements_Text></QLMDiploma>\n";
  // The placeholders' angle brackets are escaped because raw ones inside Caption would be read as
  // elements.
  std::string escaped = text;
  escaped = escaped.replace(escaped.find("<NUMB>"), 6, "&lt;NUMB&gt;");
  escaped = escaped.replace(escaped.find("<CALL>"), 6, "&lt;CALL&gt;");
  std::vector<TextField> fields = ParseProject(escaped, "utf8.QLMDiploma");
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].text, "Место <NUMB>");
  EXPECT_EQ(fields[0].x, 6);
  EXPECT_EQ(fields[0].y, 5);
  // Top goes to y and Left to x, and clGreen reads as 0x008000. A Font_Style that is not a number
  // becomes 0 instead of failing the read, unlike a bad Top.
  EXPECT_EQ(fields[0].colour, 0x008000u);
  EXPECT_EQ(fields[0].font_size, 20);
  EXPECT_EQ(fields[0].font_style, 0);
  EXPECT_EQ(fields[0].tag, 7);
  EXPECT_EQ(fields[0].alignment, FieldAlignment::kRight);
  EXPECT_EQ(fields[1].text, "Без стиля <CALL>");
  // A Lab_Text holding only a Caption takes the default font name.
  EXPECT_EQ(fields[1].font_name, "Times New Roman");
  // The same document in Windows-1251 reads the same.
  EXPECT_EQ(ParseProject(core::Utf8ToCp1251(escaped.substr(3)), "cp1251.QLMDiploma"), fields);
}

TEST(DiplomaProject, BadFilesNamedWithTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"<QLMDiploma><Elements_Text>\n<Lab_Text>\n<Top>1O</Top></Lab_Text>"
       "</Elements_Text></QLMDiploma>",
       "bad.QLMDiploma:3: Top is not a whole number: \"1O\""},
      {"<QLMDiploma><Elements_Text><Lab_Text>\n\n<Font_Color>clPink</Font_Color></Lab_Text>"
       "</Elements_Text></QLMDiploma>",
       "bad.QLMDiploma:3: unknown Font_Color \"clPink\""},
      {"<Project/>", "bad.QLMDiploma: not a diploma project"},
      {"<QLMDiploma>\n<Elements_Text>", "bad.QLMDiploma:2: "},
  };
  for (const auto& [text, message] : cases) {
    try {
      ParseProject(text, "bad.QLMDiploma");
      ADD_FAILURE() << "no error for " << text;
    } catch (const ProjectError& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message);
    }
  }
}

TEST(DiplomaProject, SavedUnderItsNameWithThePictureBeside) {
  core::test::TempDir dir;
  // The prompter answers no until SetAnswer changes it, which the overwrite check below relies on.
  core::RecordingPrompter prompter(false);
  // A name without the extension gets ".QLMDiploma" added, and the save is reported in exactly one
  // prompt.
  fs::path saved = SaveProject(SampleTemplate(), dir / "Итоги", prompter);
  EXPECT_EQ(saved, dir / "Итоги.QLMDiploma");
  EXPECT_TRUE(fs::exists(dir / "Итоги.QLMDiploma.BMP"));
  ASSERT_EQ(prompter.entries().size(), 1u);
  EXPECT_EQ(prompter.entries()[0].text, "Проект сохранен успешно!");
  EXPECT_EQ(ProjectFileName(dir / "Итоги.QLMDiploma"), dir / "Итоги.QLMDiploma");

  // An existing project is replaced only when the judge agrees.
  std::string before = GetBytes(saved);
  DiplomaTemplate other;
  other.background = test::WhiteBackground(10, 10);
  // Clearing makes the overwrite question the first entry recorded.
  prompter.Clear();
  // On refusal, SaveProject returns an empty path and leaves the file unchanged.
  EXPECT_TRUE(SaveProject(other, saved, prompter).empty());
  EXPECT_EQ(prompter.entries().at(0).text,
            "Файл с именем:\n\"Итоги.QLMDiploma\"\nуже существует. Перезаписать?");
  EXPECT_EQ(GetBytes(saved), before);
  prompter.SetAnswer(true);
  EXPECT_EQ(SaveProject(other, saved, prompter), saved);
  EXPECT_NE(GetBytes(saved), before);
}

TEST(DiplomaProject, OpenedFieldsJoinThoseAlreadyThere) {
  core::test::TempDir dir;
  WriteProject(SampleTemplate(), dir / "a.QLMDiploma");
  DiplomaTemplate editor;
  TextField own;
  own.text = "<RESULT>";
  editor.AddField(own);  // tag 1, as the first loaded field
  core::RecordingPrompter prompter;
  // Loaded fields are numbered on after the editor's own, as 2 and 3, and the editor takes the
  // project's background.
  ASSERT_TRUE(OpenProject(editor, dir / "a.QLMDiploma", prompter));
  ASSERT_EQ(editor.fields.size(), 3u);
  EXPECT_EQ(editor.fields[0].tag, 1);
  EXPECT_EQ(editor.fields[1].tag, 2);
  EXPECT_EQ(editor.fields[1].text, "Участник <CALL>");
  EXPECT_EQ(editor.fields[2].tag, 3);
  EXPECT_EQ(editor.background.size(), QSize(320, 200));

  PutBytes(dir / "broken.QLMDiploma", "<QLMDiploma>");
  EXPECT_FALSE(OpenProject(editor, dir / "broken.QLMDiploma", prompter));
  EXPECT_EQ(prompter.entries().back().title, "Ошибка при открытии проекта");
  // rfind(..., 0) == 0 checks that the text begins with the message. A failed open leaves the
  // editor's three fields unchanged.
  EXPECT_EQ(prompter.entries().back().text.rfind("Невозможно открыть данный проект!\r\n", 0), 0u);
  EXPECT_EQ(editor.fields.size(), 3u);
}

}  // namespace
}  // namespace quillmar::awards
