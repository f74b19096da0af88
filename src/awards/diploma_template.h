#pragma once
// A diploma template: a background picture plus text fields that carry macros. The template
// editor builds one field by field; projects keep it on disk; the renderer fills the macros
// from a row of the diploma data table.

#include <QColor>
#include <QImage>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "awards/diploma_data.h"
#include "core/table.h"

namespace quillmar::awards {

// One macro: its item in the "Вставить макрос:" menu, its placeholder and the data column
// that fills it. The table's order is the order in which placeholders are looked for.
struct MacroInfo {
  std::string_view menu;
  std::string_view placeholder;
  DiplomaCol column;
};
inline constexpr std::array<MacroInfo, 7> kMacros = {{
    {"Позывной", "<CALL>", DiplomaCol::kCall},
    {"Ф.И.О.", "<NAME>", DiplomaCol::kName},
    {"Подгруппа", "<GROUP>", DiplomaCol::kSubgroup},
    {"Место", "<NUMB>", DiplomaCol::kPlace},
    {"Подтв. QSO", "<QSO>", DiplomaCol::kQso},
    {"Подтв. MULT", "<MULT>", DiplomaCol::kMult},
    {"Результат/очки", "<RESULT>", DiplomaCol::kResult},
}};

enum class FieldAlignment { kLeft, kCenter, kRight };

// Font style bits as the project file adds them up.
enum FontStyleBit : int { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };
inline constexpr int kFontStyleMask = kBold | kItalic | kUnderline | kStrikeOut;

// A colour as the project file keeps it: 0x00BBGGRR (blue in the high byte).
using FileColour = std::uint32_t;
inline constexpr FileColour kBlack = 0x000000;

struct TextField {
  std::string text;  // normally text before, " ", placeholder, " ", text after
  int x = 0;         // position on the picture in pixels: the field's top-left corner
  int y = 0;
  FileColour colour = kBlack;
  std::string font_name = "Times New Roman";
  int font_size = 14;  // points
  int font_style = 0;  // FontStyleBit values added
  int tag = 0;         // number of the field, from 1 in the order of creation
  FieldAlignment alignment = FieldAlignment::kLeft;

  bool operator==(const TextField&) const = default;
};

// What "Добавить макрос" takes from the second row of the window.
struct MacroFieldChoice {
  std::size_t macro = 0;  // index into kMacros
  std::string before;     // "Текст до:"
  std::string after;      // "Текст после:"
  FileColour colour = kBlack;
  std::string font_name = "Times New Roman";
  int font_size = 14;
  int font_style = 0;  // the style list offers bold and italic
  FieldAlignment alignment = FieldAlignment::kLeft;
};

class DiplomaTemplate {
 public:
  QImage background;
  std::vector<TextField> fields;

  // "Добавить макрос": a field whose text is before + " " + placeholder + " " + after, placed
  // so that its box is centred on `centre` (the middle of the visible area), numbered with
  // the next tag. Returns the new field.
  TextField& AddMacroField(const MacroFieldChoice& choice, int centre_x, int centre_y);
  // Appends a field as it is, with the next tag unless it has one; later tags stay above it.
  TextField& AddField(TextField field);
  // "Удалить": removes the field with this tag; false when there is none.
  bool RemoveField(int tag);
  TextField* FindField(int tag);
  int next_tag() const { return next_tag_; }

 private:
  int next_tag_ = 1;
};

// The field's text for one data row: every placeholder the text holds (written exactly) is
// replaced, wherever it stands in any letter case, by " " + the row's value + " ". All
// placeholders are replaced in one pass, so a value that looks like a placeholder stays as
// it is. nullopt when the text holds no placeholder: such a field is not drawn.
std::optional<std::string> FillFieldText(std::string_view text, const core::Table& data,
                                         std::size_t row);

// Colour texts: a standard colour's name ("clBlack", "clRed", ...) when the colour has one,
// else "$" and eight upper-case hexadecimal digits of the value.
std::string ColourText(FileColour colour);
// Reads a name (also the aliases "clLtGray", "clDkGray"), "$" + hexadecimal digits or a
// decimal number. nullopt for anything else.
std::optional<FileColour> ParseColourText(std::string_view text);
QColor ToQColor(FileColour colour);
FileColour FromQColor(const QColor& colour);

std::string_view AlignmentText(FieldAlignment alignment);  // "Left", "Center", "Right"
std::optional<FieldAlignment> ParseAlignment(std::string_view text);

}  // namespace quillmar::awards
