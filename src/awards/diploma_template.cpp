/*
 * Holds a diploma template's field list and the conversions its fields need. AddField is where
 * numbers are handed out: a field without a number gets the next free one, and next_tag_ stays
 * above every number added through AddField. AddMacroField and the project loader both go through
 * it. FillFieldText replaces placeholders with a data row's cells when a diploma is drawn. The
 * colour and alignment helpers turn field values into project-file text and back.
 */
#include "awards/diploma_template.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "awards/diploma_render.h"
#include "core/text.h"

namespace quillmar::awards {

namespace {

struct NamedColour {
  std::string_view name;
  FileColour value;
};

// The standard colour names. A value with two names is written with the first; the
// aliases at the end are only read.
constexpr std::array<NamedColour, 22> kNamedColours = {{
    {"clBlack", 0x000000},  {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080},  {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},   {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},    {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},   {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},  {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},  {"clMedGray", 0xA4A0A0},    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
}};

}  // namespace

TextField& DiplomaTemplate::AddMacroField(const MacroFieldChoice& choice, int centre_x,
                                          int centre_y) {
  TextField field;
  std::string_view placeholder = kMacros.at(choice.macro).placeholder;
  // The placeholder is set off by a blank on each side, so even empty before and after texts leave
  // a blank at each end.
  field.text = choice.before + " " + std::string(placeholder) + " " + choice.after;
  field.colour = choice.colour;
  field.font_name = choice.font_name;
  field.font_size = choice.font_size;
  field.font_style = choice.font_style & kFontStyleMask;
  field.alignment = choice.alignment;
  QRect box = FieldBox(field);
  // The box is measured after the text and font are set, so the given point becomes the box's
  // centre. Coordinates are clamped at 0: a 300x20 box centred on (100, 50) lands at (0, 40).
  field.x = std::max(0, centre_x - box.width() / 2);
  field.y = std::max(0, centre_y - box.height() / 2);
  field.tag = 0;
  return AddField(std::move(field));
}

TextField& DiplomaTemplate::AddField(TextField field) {
  // A tag of 0 or below takes next_tag_, and any given tag lifts next_tag_ past it. Example: with
  // next_tag_ at 3, adding tag 7 makes it 8, so the next unnumbered field gets 8. A given tag is
  // not checked against the existing ones.
  if (field.tag <= 0) field.tag = next_tag_;
  next_tag_ = std::max(next_tag_, field.tag + 1);
  fields.push_back(std::move(field));
  // The reference points into the vector and stays valid only until another field is added.
  return fields.back();
}

bool DiplomaTemplate::RemoveField(int tag) {
  // Only the first field with that tag is removed.
  auto it = std::find_if(fields.begin(), fields.end(),
                         [tag](const TextField& f) { return f.tag == tag; });
  if (it == fields.end()) return false;
  fields.erase(it);
  return true;
}

TextField* DiplomaTemplate::FindField(int tag) {
  // Returns the first field with that tag, or null when none has it.
  for (TextField& f : fields) {
    if (f.tag == tag) return &f;
  }
  return nullptr;
}

std::optional<std::string> FillFieldText(std::string_view text, const core::Table& data,
                                         std::size_t row) {
  // Only placeholders that occur somewhere in the text are tried during the scan.
  std::vector<const MacroInfo*> present;
  for (const MacroInfo& macro : kMacros) {
    if (text.find(macro.placeholder) != std::string_view::npos) present.push_back(&macro);
  }
  if (present.empty()) return std::nullopt;
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const MacroInfo* hit = nullptr;
    // At each position the present placeholders are tried in kMacros order, ignoring ASCII case,
    // and the first match wins. Characters that start no placeholder are copied one at a time.
    for (const MacroInfo* macro : present) {
      if (core::AsciiEqualsNoCase(text.substr(pos, macro->placeholder.size()),
                                  macro->placeholder)) {
        hit = macro;
        break;
      }
    }
    if (hit == nullptr) {
      out.push_back(text[pos++]);
      continue;
    }
    // Each placeholder becomes the row's cell with a blank on each side, so a text of A,
    // placeholder, B turns into "A v B" for a cell value v.
    out += ' ';
    out += data.Cell(row, hit->column);
    out += ' ';
    pos += hit->placeholder.size();
  }
  return out;
}

std::string ColourText(FileColour colour) {
  // The first matching name wins, so 0xC0C0C0 is always written as clSilver and never as clLtGray.
  for (const NamedColour& named : kNamedColours) {
    if (named.value == colour) return std::string(named.name);
  }
  char buf[16];
  // A value without a name is written as "$" and eight hex digits: 0x123456 gives "$00123456".
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(colour));
  return buf;
}

std::optional<FileColour> ParseColourText(std::string_view text) {
  text = core::Trim(text);
  for (const NamedColour& named : kNamedColours) {
    // Names are matched after trimming and ignoring ASCII case, so "clred" reads as clRed.
    if (core::AsciiEqualsNoCase(text, named.name)) return named.value;
  }
  // Otherwise a leading "$" means hexadecimal and anything else decimal: "$FF" and "255" both give
  // 255. A lone "$" or trailing characters give nullopt.
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    text.remove_prefix(1);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  FileColour value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

QColor ToQColor(FileColour colour) {
  // The low byte is red, the next green and the next blue, matching the table, where clRed is
  // 0x0000FF; higher bits are ignored.
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

FileColour FromQColor(const QColor& colour) {
  QColor rgb = colour.toRgb();
  // The inverse of ToQColor; any alpha is dropped.
  return static_cast<FileColour>(rgb.red()) | (static_cast<FileColour>(rgb.green()) << 8) |
         (static_cast<FileColour>(rgb.blue()) << 16);
}

std::string_view AlignmentText(FieldAlignment alignment) {
  // Any value other than centre or right is written as "Left".
  switch (alignment) {
    case FieldAlignment::kCenter:
      return "Center";
    case FieldAlignment::kRight:
      return "Right";
    case FieldAlignment::kLeft:
      break;
  }
  return "Left";
}

std::optional<FieldAlignment> ParseAlignment(std::string_view text) {
  text = core::Trim(text);
  for (FieldAlignment a :
       {FieldAlignment::kLeft, FieldAlignment::kCenter, FieldAlignment::kRight}) {
    // The text is trimmed and compared ignoring ASCII case, so " center " gives kCenter.
    if (core::AsciiEqualsNoCase(text, AlignmentText(a))) return a;
  }
  return std::nullopt;
}

}  // namespace quillmar::awards
