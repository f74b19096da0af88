#pragma once
// Diploma projects (".QLMDiploma"): the text fields of a template as an XML document in
// Windows-1251, with the background picture beside it as the project's name + ".BMP".

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "awards/diploma_template.h"
#include "core/prompter.h"

namespace quillmar::awards {

namespace fs = std::filesystem;

inline constexpr std::string_view kProjectExtension = ".QLMDiploma";

// A project file that cannot be understood; what() names the file and, where it can, the
// line.
class ProjectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file's bytes: declaration version 1.0, encoding windows-1251, standalone; root
// "QLMDiploma" > "Elements_Text" > one "Lab_Text" per field in order, indented, lines
// ending CR LF. Characters Windows-1251 lacks become "?".
std::string ProjectBytes(const std::vector<TextField>& fields);
// The fields of a project file's bytes, in Windows-1251 or UTF-8 (with or without a
// byte-order mark). A missing or bad "Font_Style" leaves the style plain; another bad value
// or a root other than "QLMDiploma" throws ProjectError naming `file`.
std::vector<TextField> ParseProject(std::string_view bytes, const fs::path& file);

// The name chosen in the save dialog with ".QLMDiploma" appended unless it ends with it.
fs::path ProjectFileName(const fs::path& chosen);
// The background picture beside a project: Итоги.QLMDiploma -> Итоги.QLMDiploma.BMP.
fs::path BackgroundFile(const fs::path& project);

// Writes the project and (when the template has one) its background. Throws
// core::FileError naming the file.
void WriteProject(const DiplomaTemplate& diploma, const fs::path& project);
// Reads a project: its fields, and its background when the picture beside it exists
// (looked up ignoring letter case). Throws ProjectError or core::FileError.
DiplomaTemplate ReadProject(const fs::path& project);

// "Сохранить проект диплома" after the dialog: appends the extension, asks before replacing
// an existing file (no: nothing is written), writes, and tells the judge the outcome.
// Returns the file written, or an empty path.
fs::path SaveProject(const DiplomaTemplate& diploma, const fs::path& chosen,
                     core::Prompter& prompter);
// "Открыть проект диплома" after the dialog: the project's fields are added to those of the
// template (numbered after them when their numbers are taken), and its picture, when there
// is one, becomes the background. A failure is shown and changes nothing. False on failure.
bool OpenProject(DiplomaTemplate& diploma, const fs::path& project, core::Prompter& prompter);

}  // namespace quillmar::awards
