#pragma once
// Drawing diplomas: a template and a row of the data table make one picture; a run over
// chosen rows writes one BMP or JPEG file per participant into the output folder.
//
// QtGui draws the text, so the process must hold a QGuiApplication (qlm makes an offscreen
// one). Fonts are sized in pixels from points at 96 dots per inch, so the same project
// gives the same picture on every screen and without one.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "awards/diploma_template.h"
#include "core/journal.h"
#include "core/progress.h"
#include "core/prompter.h"
#include "core/table.h"

namespace quillmar::awards {

namespace fs = std::filesystem;

// Pixels of a font of `points` at 96 dots per inch (14 pt: 19 px).
int FontPixelSize(int points);
QFont FieldFont(const TextField& field);

// The field's box on the picture, as the editor shows it: from the field's top-left corner,
// twice as wide as its text (with the placeholders) in its font, one line of the font high
// per line of text. Centred and right-aligned text is placed inside this box.
QRect FieldBox(const TextField& field);
// Where a drawn text lands: `text` laid out in the field's box by its alignment (a text
// wider than the box overflows it on the side the alignment leaves open).
QRect TextRect(const TextField& field, const std::string& text);

// Draws the fields filled from data row `row` onto a copy of the background. Fields without
// a placeholder are not drawn. `failed` (when given) receives the tags of fields that could
// not be drawn.
QImage RenderDiploma(const DiplomaTemplate& diploma, const core::Table& data, std::size_t row,
                     std::vector<int>* failed = nullptr);

using DiplomaFormat = app::DiplomaFormat;

struct DiplomaOptions {
  fs::path folder;  // "Сохранить дипломы в папку:"; empty when none is chosen
  DiplomaFormat format = DiplomaFormat::kJpeg;
  int quality = 100;  // JPEG quality 1..100
};
// The format and quality of the program settings (Nastr_CDiplom).
DiplomaOptions OptionsFromSettings(const app::ProgramSettings& settings, fs::path folder = {});

// The file a row's diploma goes to: the row's file name (or, when empty, its call) made safe
// as a file name, with ".bmp" or ".jpg", inside the folder.
fs::path DiplomaPath(const core::Table& data, std::size_t row, const DiplomaOptions& options);

// The picture as file bytes: a 24-bit BMP, or a 24-bit JPEG of the given quality.
std::string EncodePicture(const QImage& image, DiplomaFormat format, int quality);

struct CreateSummary {
  std::vector<fs::path> written;
  std::vector<fs::path> kept;             // existing diplomas the judge chose not to replace
  std::vector<std::string> failed_calls;  // a field could not be drawn (the diploma was saved)
  bool stopped = false;                   // no folder, or a diploma could not be written
  std::string error;                      // why it stopped
};

// "Создать дипломы": one diploma per row in `rows` (data row numbers, ascending). The gauge
// runs to the last row; the journal gets the run's heading and a line per diploma. An
// existing file is replaced only when the judge answers yes. Without a folder, or when a
// file cannot be written, the run stops with a message; diplomas written before stay.
CreateSummary CreateDiplomas(const DiplomaTemplate& diploma, const core::Table& data,
                             const std::vector<std::size_t>& rows, const DiplomaOptions& options,
                             core::Prompter& prompter, core::Progress& progress,
                             core::Journal& journal);

// The question before a file is replaced.
std::string ReplaceQuestion(const fs::path& file);

// "Открыть шаблон диплома:". A JPEG template (extension ".jpg" or ".jpeg" in lower case) is
// also kept as a bitmap of the same name with ".bmp" — written into `bitmap_folder` (the
// chosen output folder) and never beside the template, so the judge's template folder is
// left as it was; with no folder chosen, no bitmap is written. An existing bitmap is
// replaced only when the judge answers yes. Throws core::FileError naming the file when the
// picture cannot be read or the bitmap cannot be written.
QImage LoadTemplatePicture(const fs::path& file, const fs::path& bitmap_folder,
                           core::Prompter& prompter);
// Reads a BMP or JPEG picture; throws core::FileError naming the file.
QImage ReadPicture(const fs::path& file);

// A plain blank for a diploma: a cream sheet with a double frame and, when given, a title
// across the top. The demo contests' template is made with it.
QImage PlainBlank(QSize size, const std::string& title = {});

}  // namespace quillmar::awards
