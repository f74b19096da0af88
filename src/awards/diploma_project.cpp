/*
 * Turns a diploma template's fields into project-file bytes and back again. ProjectBytes builds
 * the XML with pugixml in UTF-8 and converts it to Windows-1251 only at the end. ParseProject
 * reverses this: it accepts either encoding and hands each Lab_Text element to FieldReader, which
 * turns bad values into ProjectError carrying the file and, where known, the line. WriteProject
 * and ReadProject add the background picture stored beside the project and throw on failure.
 * SaveProject and OpenProject wrap those two with the judge's questions, show the outcome through
 * the prompter and return a result instead of throwing.
 */
#include "awards/diploma_project.h"

#include <algorithm>
#include <charconv>
#include <pugixml.hpp>
#include <sstream>

#include "awards/diploma_render.h"
#include "core/codepage.h"
#include "core/files.h"
#include "core/text.h"

namespace quillmar::awards {

namespace {

// A UTF-8 byte-order mark; ParseProject drops it so a hand-saved file that starts with one is
// judged and parsed on the bytes after it.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::size_t LineOf(std::string_view text, std::ptrdiff_t offset) {
  if (offset < 0) return 0;
  auto end = std::min(text.size(), static_cast<std::size_t>(offset));
  return 1 + static_cast<std::size_t>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// Reads one Lab_Text element into a TextField. It keeps views of the converted UTF-8 text and of
// the file path, so it must not outlive either. The offsets pugixml reports are positions in that
// same text, which is why the line numbers match the parsed document.
class FieldReader {
 public:
  FieldReader(std::string_view text, const fs::path& file) : text_(text), file_(file) {}

  // Throws ProjectError as "file:line: what", or as "file: what" when the node has no known
  // position.
  [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& what) const {
    std::string where = file_.string();
    if (std::size_t line = LineOf(text_, node.offset_debug())) where += ":" + std::to_string(line);
    throw ProjectError(where + ": " + what);
  }

  // A missing child gives nullopt, so the field keeps its default. A present child must be a whole
  // decimal number after trimming: " 12 " gives 12, while "", "12px" or "1.5" throw through Fail.
  std::optional<int> Integer(const pugi::xml_node& lab, const char* name) const {
    pugi::xml_node node = lab.child(name);
    if (!node) return std::nullopt;
    std::string_view value = core::Trim(node.child_value());
    int number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
      Fail(node, std::string(name) + " is not a whole number: \"" + std::string(value) + "\"");
    }
    return number;
  }

  // Each child is optional and looked up by name, so order in the file does not matter; an absent
  // child leaves the TextField's default value.
  TextField Read(const pugi::xml_node& lab) const {
    TextField field;
    if (auto v = Integer(lab, "Top")) field.y = *v;
    if (auto v = Integer(lab, "Left")) field.x = *v;
    if (pugi::xml_node node = lab.child("Caption")) field.text = node.child_value();
    if (pugi::xml_node node = lab.child("Font_Color")) {
      auto colour = ParseColourText(node.child_value());
      if (!colour) Fail(node, std::string("unknown Font_Color \"") + node.child_value() + "\"");
      field.colour = *colour;
    }
    if (pugi::xml_node node = lab.child("Font_Name")) field.font_name = node.child_value();
    if (auto v = Integer(lab, "Font_Size")) {
      // Zero or a negative size is refused rather than clamped.
      if (*v <= 0) Fail(lab.child("Font_Size"), "Font_Size must be above 0");
      field.font_size = *v;
    }
    // A missing or damaged style leaves the text plain.
    try {
      // Only the bits kFontStyleMask allows are kept. An unreadable number is caught here, so,
      // unlike every other value, a bad style never fails the load.
      if (auto v = Integer(lab, "Font_Style")) field.font_style = *v & kFontStyleMask;
    } catch (const ProjectError&) {
      field.font_style = 0;
    }
    // A tag of 0 or below is renumbered later, when ReadProject passes the field to
    // DiplomaTemplate::AddField.
    if (auto v = Integer(lab, "Tag")) field.tag = *v;
    if (pugi::xml_node node = lab.child("Alignment")) {
      auto alignment = ParseAlignment(node.child_value());
      if (!alignment) Fail(node, std::string("unknown Alignment \"") + node.child_value() + "\"");
      field.alignment = *alignment;
    }
    return field;
  }

 private:
  std::string_view text_;
  const fs::path& file_;
};

// Appends <name>value</name> under the parent; pugixml escapes the text itself.
void AddText(pugi::xml_node parent, const char* name, const std::string& value) {
  parent.append_child(name).text().set(value.c_str());
}

}  // namespace

// The whole document is built in UTF-8 and converted only at the end, so the windows-1251
// declaration matches the bytes finally returned.
std::string ProjectBytes(const std::vector<TextField>& fields) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "windows-1251";
  decl.append_attribute("standalone") = "yes";
  pugi::xml_node elements = doc.append_child("QLMDiploma").append_child("Elements_Text");
  for (const TextField& field : fields) {
    pugi::xml_node lab = elements.append_child("Lab_Text");
    AddText(lab, "Top", std::to_string(field.y));
    AddText(lab, "Left", std::to_string(field.x));
    AddText(lab, "Caption", field.text);
    AddText(lab, "Font_Color", ColourText(field.colour));
    AddText(lab, "Font_Name", field.font_name);
    AddText(lab, "Font_Size", std::to_string(field.font_size));
    // Masked again so that style bits outside the mask never reach the file.
    AddText(lab, "Font_Style", std::to_string(field.font_style & kFontStyleMask));
    AddText(lab, "Tag", std::to_string(field.tag));
    AddText(lab, "Alignment", std::string(AlignmentText(field.alignment)));
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  // pugixml ends lines with '\n'. They become CR LF while the text is still UTF-8, before the
  // Windows-1251 conversion.
  std::string utf8 = core::ReplaceAll(out.str(), "\n", "\r\n");
  return core::Utf8ToCp1251(utf8);
}

std::vector<TextField> ParseProject(std::string_view bytes, const fs::path& file) {
  // Drops the byte-order mark so the remaining bytes are judged and parsed on their own.
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) bytes.remove_prefix(kUtf8Bom.size());
  // Windows-1251 Cyrillic is practically never valid UTF-8, so valid UTF-8 is taken as such
  // whatever the declaration says; a project edited by hand is often saved that way.
  std::string text = core::IsValidUtf8(bytes) ? std::string(bytes) : core::Cp1251ToUtf8(bytes);
  pugi::xml_document doc;
  // By this point the text is always UTF-8, so the encoding is forced and the declared
  // windows-1251 is not acted on. parse_ws_pcdata keeps a Caption made only of blanks, which the
  // default flags would drop.
  pugi::xml_parse_result parsed = doc.load_buffer(
      text.data(), text.size(),
      pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration, pugi::encoding_utf8);
  if (!parsed) {
    // A parse error reports the line of the failing offset within the converted text.
    throw ProjectError(file.string() + ":" + std::to_string(LineOf(text, parsed.offset)) + ": " +
                       parsed.description());
  }
  pugi::xml_node root = doc.document_element();
  // Any root other than QLMDiploma is refused. An Elements_Text that is absent or holds no
  // Lab_Text yields an empty field list, not an error.
  if (std::string_view(root.name()) != "QLMDiploma") {
    throw ProjectError(file.string() + ": not a diploma project (the root element is \"" +
                       root.name() + "\", not \"QLMDiploma\")");
  }
  FieldReader reader(text, file);
  std::vector<TextField> fields;
  // Fields come back in file order, and ReadProject adds them in that order.
  for (pugi::xml_node lab : root.child("Elements_Text").children("Lab_Text")) {
    fields.push_back(reader.Read(lab));
  }
  return fields;
}

fs::path ProjectFileName(const fs::path& chosen) {
  std::string name = chosen.filename().string();
  // The suffix test is exact and case-sensitive. "Итоги" and "Итоги.qlmdiploma" both get
  // ".QLMDiploma" appended; "Итоги.QLMDiploma" is returned unchanged.
  if (name.size() >= kProjectExtension.size() &&
      std::string_view(name).substr(name.size() - kProjectExtension.size()) == kProjectExtension) {
    return chosen;
  }
  fs::path out = chosen;
  out += std::string(kProjectExtension);
  return out;
}

fs::path BackgroundFile(const fs::path& project) {
  fs::path out = project;
  // Appends rather than replaces, so the project's own extension stays inside the picture's name.
  out += ".BMP";
  return out;
}

void WriteProject(const DiplomaTemplate& diploma, const fs::path& project) {
  // The project file is written before the picture. If the picture then fails to encode or write,
  // the new project file stays on disk.
  core::WriteFileAtomic(project, ProjectBytes(diploma.fields));
  if (!diploma.background.isNull()) {
    // The background is always stored as BMP, whatever format it was loaded from; EncodePicture
    // ignores the quality for BMP.
    std::string bytes = EncodePicture(diploma.background, DiplomaFormat::kBmp, 100);
    if (bytes.empty())
      throw core::FileError(BackgroundFile(project), "the picture cannot be encoded");
    core::WriteFileAtomic(BackgroundFile(project), bytes);
  }
}

DiplomaTemplate ReadProject(const fs::path& project) {
  DiplomaTemplate diploma;
  // AddField gives any field whose tag is 0 or less the template's next free number.
  for (TextField& field : ParseProject(core::ReadFileBytes(project), project)) {
    diploma.AddField(std::move(field));
  }
  // A project given as a bare file name is looked up in the current folder.
  fs::path folder = project.has_parent_path() ? project.parent_path() : fs::path(".");
  // Only the file name goes into BackgroundFile, and it is matched ignoring letter case, so
  // "Итоги.QLMDiploma.bmp" is found too. When no picture is found, the background stays null.
  if (auto picture = core::FindNoCase(folder, BackgroundFile(project.filename()).string())) {
    diploma.background = ReadPicture(*picture);
  }
  return diploma;
}

fs::path SaveProject(const DiplomaTemplate& diploma, const fs::path& chosen,
                     core::Prompter& prompter) {
  fs::path project = ProjectFileName(chosen);
  std::error_code ec;
  // An error while checking for the file counts as "no file", so nothing is asked and the file is
  // written.
  if (fs::exists(project, ec) &&
      !prompter.Ask("Сохранить проект диплома", ReplaceQuestion(project))) {
    // An empty path tells the caller that nothing was saved, both after a "no" and after a failed
    // write.
    return {};
  }
  try {
    WriteProject(diploma, project);
  } catch (const core::FileError& e) {
    // Only core::FileError becomes a message here; any other exception passes on to the caller.
    prompter.Message("Ошибка сохранения проекта",
                     std::string("Невозможно сохранить данный проект!\r\n") + e.what(),
                     core::MessageIcon::kError);
    return {};
  }
  prompter.Message("Сохранить проект диплома", "Проект сохранен успешно!",
                   core::MessageIcon::kInformation);
  return project;
}

bool OpenProject(DiplomaTemplate& diploma, const fs::path& project, core::Prompter& prompter) {
  // The project is loaded into a separate template so that a failure leaves `diploma` untouched.
  DiplomaTemplate loaded;
  auto refuse = [&](const std::exception& e) {
    prompter.Message("Ошибка при открытии проекта",
                     std::string("Невозможно открыть данный проект!\r\n") + e.what(),
                     core::MessageIcon::kError);
    return false;
  };
  try {
    loaded = ReadProject(project);
  } catch (const ProjectError& e) {
    return refuse(e);
  } catch (const core::FileError& e) {
    return refuse(e);
  }
  for (TextField& field : loaded.fields) {
    // Fields already in the editor keep their numbers; a loaded one whose number is taken
    // gets the next free one.
    if (diploma.FindField(field.tag) != nullptr) field.tag = 0;
    // FindField also sees loaded fields added on earlier turns of this loop, so two loaded fields
    // with the same tag end up with different numbers. Example: the editor holds tags 1 and 2 with
    // next number 3, so a loaded field tagged 2 becomes 3.
    diploma.AddField(std::move(field));
  }
  // The background is replaced only when the project brought one; otherwise the current background
  // stays.
  if (!loaded.background.isNull()) diploma.background = std::move(loaded.background);
  return true;
}

}  // namespace quillmar::awards
