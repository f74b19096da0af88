/*
 * Turns a template and one row of the diploma data table into a picture, and writes such pictures
 * to files. FieldFont, FieldBox and TextRect share one layout rule: a field's box is measured from
 * its template text, placeholders included, and the filled text is placed inside that box by its
 * alignment. RenderDiploma fills each field through FillFieldText and draws it on a copy of the
 * background. CreateDiplomas runs RenderDiploma over the chosen rows, asks before replacing files,
 * encodes each picture with EncodePicture, and reports through the prompter, the progress gauge
 * and the journal. ReadPicture and LoadTemplatePicture read template pictures and keep a BMP copy
 * of JPEG ones.
 */
#include "awards/diploma_render.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <system_error>

#include "core/files.h"
#include "core/text.h"

namespace quillmar::awards {

namespace {

constexpr const char* kCreateTitle = "Создать дипломы/сертификаты";

// Every std::string taken from the program's data is treated as UTF-8 here.
QString ToQString(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Any value other than centre or right draws left-aligned.
Qt::Alignment HorizontalFlag(FieldAlignment alignment) {
  switch (alignment) {
    case FieldAlignment::kCenter:
      return Qt::AlignHCenter;
    case FieldAlignment::kRight:
      return Qt::AlignRight;
    case FieldAlignment::kLeft:
      break;
  }
  return Qt::AlignLeft;
}

// Width and height of a text in the field's font, line by line.
QSize TextSize(const QFont& font, const QString& text) {
  QFontMetrics metrics(font);
  const QStringList lines = text.split(QLatin1Char('\n'));
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // The height is one font line per '\n'-separated line, so three lines at a 19 px line height
  // give 57. An empty text still counts as one line.
  return QSize(width, metrics.height() * static_cast<int>(lines.size()));
}

}  // namespace

int FontPixelSize(int points) {
  // Rounded to nearest and never below 1: 14 pt gives 14 * 96 / 72 = 18.67, so 19 px; zero or
  // negative points give 1.
  return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

QFont FieldFont(const TextField& field) {
  // Each of the four style bits sets its own font flag, so bold, italic, underline and strike-out
  // combine freely.
  QFont font(ToQString(field.font_name));
  font.setPixelSize(FontPixelSize(field.font_size));
  font.setBold((field.font_style & kBold) != 0);
  font.setItalic((field.font_style & kItalic) != 0);
  font.setUnderline((field.font_style & kUnderline) != 0);
  font.setStrikeOut((field.font_style & kStrikeOut) != 0);
  return font;
}

QRect FieldBox(const TextField& field) {
  QSize size = TextSize(FieldFont(field), ToQString(field.text));
  // The box is twice the width of the template's own text, placeholders included, so a filled-in
  // value longer than its placeholder can still sit inside it when centred. Both sides are at
  // least 1.
  return QRect(field.x, field.y, std::max(1, 2 * size.width()), std::max(1, size.height()));
}

QRect TextRect(const TextField& field, const std::string& text) {
  QRect box = FieldBox(field);
  QSize size = TextSize(FieldFont(field), ToQString(text));
  // Example: a centred field whose box is 200 wide with a filled text 150 wide starts 25 px right
  // of the box's left edge; right-aligned, it starts 50 px right. A text 250 wide gets a negative
  // shift and spills past the box, on the left when right-aligned and on both sides when centred.
  // Left alignment never shifts.
  int x = box.left();
  if (field.alignment == FieldAlignment::kCenter) x += (box.width() - size.width()) / 2;
  if (field.alignment == FieldAlignment::kRight) x += box.width() - size.width();
  return QRect(x, box.top(), size.width(), size.height());
}

QImage RenderDiploma(const DiplomaTemplate& diploma, const core::Table& data, std::size_t row,
                     std::vector<int>* failed) {
  // Drawing happens on an RGB32 copy, so the template's background is never changed.
  QImage image = diploma.background.convertToFormat(QImage::Format_RGB32);
  QPainter painter;
  // When painting cannot start, every field counts as failed and the undrawn copy is returned.
  if (!painter.begin(&image)) {
    if (failed != nullptr) {
      for (const TextField& field : diploma.fields) failed->push_back(field.tag);
    }
    return image;
  }
  for (const TextField& field : diploma.fields) {
    std::optional<std::string> text = FillFieldText(field.text, data, row);
    // A field without a placeholder is static template text and is left off the diploma.
    if (!text) continue;
    painter.setFont(FieldFont(field));
    painter.setPen(QPen(ToQColor(field.colour)));
    painter.setBackgroundMode(Qt::TransparentMode);
    // The rect is already sized to the text, so the horizontal flag only aligns the lines of a
    // multi-line text against its widest line. TextDontClip lets overflowing text be drawn in
    // full.
    painter.drawText(
        TextRect(field, *text),
        static_cast<int>(HorizontalFlag(field.alignment) | Qt::AlignTop) | Qt::TextDontClip,
        ToQString(*text));
  }
  painter.end();
  return image;
}

DiplomaOptions OptionsFromSettings(const app::ProgramSettings& settings, fs::path folder) {
  DiplomaOptions options;
  options.folder = std::move(folder);
  options.format = settings.diploma_format;
  // Out-of-range settings are clamped: 0 becomes 1 and 150 becomes 100.
  options.quality = std::clamp(settings.diploma_jpeg_quality, 1, 100);
  return options;
}

fs::path DiplomaPath(const core::Table& data, std::size_t row, const DiplomaOptions& options) {
  // Blanks around the name are trimmed; a row with an empty file cell is named after its call
  // instead.
  std::string_view name = core::Trim(data.Cell(row, DiplomaCol::kFile));
  if (name.empty()) name = core::Trim(data.Cell(row, DiplomaCol::kCall));
  std::string file = core::SafeFileName(name);
  // Any format other than BMP gets a JPEG name, matching the choice EncodePicture makes.
  file += options.format == DiplomaFormat::kBmp ? ".bmp" : ".jpg";
  return options.folder / file;
}

std::string EncodePicture(const QImage& image, DiplomaFormat format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The picture is converted to 24-bit RGB first, so an alpha channel or a palette never reaches
  // the file.
  QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  bool ok = format == DiplomaFormat::kBmp ? rgb.save(&buffer, "BMP")
                                          : rgb.save(&buffer, "JPG", std::clamp(quality, 1, 100));
  // An empty result marks a failed encoding.
  if (!ok) return {};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string ReplaceQuestion(const fs::path& file) {
  return "Файл с именем:\n\"" + file.filename().string() + "\"\nуже существует. Перезаписать?";
}

CreateSummary CreateDiplomas(const DiplomaTemplate& diploma, const core::Table& data,
                             const std::vector<std::size_t>& rows, const DiplomaOptions& options,
                             core::Prompter& prompter, core::Progress& progress,
                             core::Journal& journal) {
  CreateSummary summary;
  std::vector<std::size_t> chosen;
  // Only data rows are kept: row 0 is the heading, and rows at or past RowCount do not exist. The
  // rest are sorted and duplicates dropped, so {5, 2, 5, 0, 99} with 10 rows gives {2, 5}.
  for (std::size_t row : rows) {
    if (row >= 1 && row < data.RowCount()) chosen.push_back(row);
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

  progress.SetPosition(0);
  // The gauge counts row numbers, not diplomas: rows {2, 5} give a maximum of 5, and the position
  // jumps to each row once it is done.
  progress.SetMaximum(chosen.empty() ? 0 : chosen.back());
  // The journal heading is written before the checks, so a run that stops at once still leaves it.
  journal.Separator();
  journal.Line("Создание электронных дипломов/сертификатов...");
  auto stop = [&](const std::string& title, const std::string& text) {
    prompter.Message(title, text, core::MessageIcon::kError);
    summary.stopped = true;
    summary.error = text;
    return summary;
  };
  // A missing folder is shown as a warning rather than an error, which is why it does not go
  // through stop.
  if (options.folder.empty()) {
    prompter.Message("Папка не выбрана", "Не выбрана папка для сохранения файлов!",
                     core::MessageIcon::kWarning);
    summary.stopped = true;
    summary.error = "Не выбрана папка для сохранения файлов!";
    return summary;
  }
  if (diploma.background.isNull()) {
    return stop("Шаблон не выбран", "Не открыт шаблон диплома!");
  }
  std::error_code ec;
  // Errors from making the folder are ignored; whether a directory now exists is what decides.
  fs::create_directories(options.folder, ec);
  if (!fs::is_directory(options.folder, ec)) {
    return stop(kCreateTitle, options.folder.string() + ": cannot make the folder");
  }

  for (std::size_t row : chosen) {
    std::string call(data.Cell(row, DiplomaCol::kCall));
    std::vector<int> failed;
    QImage image = RenderDiploma(diploma, data, row, &failed);
    // A field that could not be drawn is logged and its call listed, but the diploma is still
    // saved.
    if (!failed.empty()) {
      journal.Line("Ошибка в создании диплома для " + call);
      summary.failed_calls.push_back(call);
    }
    fs::path file = DiplomaPath(data, row, options);
    // An error while checking for the file counts as "no file". Declining keeps the old file and
    // moves on to the next row.
    if (fs::exists(file, ec) && !prompter.Ask(kCreateTitle, ReplaceQuestion(file))) {
      journal.Line("Диплом для " + call + " не заменён: файл " + file.filename().string() +
                   " уже существует.");
      summary.kept.push_back(file);
    } else {
      std::string bytes = EncodePicture(image, options.format, options.quality);
      try {
        // An encoding failure is thrown as FileError so that it stops the run by the same path as
        // a failed write. Diplomas written earlier stay on disk and remain listed in written.
        if (bytes.empty()) throw core::FileError(file, "the picture cannot be encoded");
        core::WriteFileAtomic(file, bytes);
      } catch (const core::FileError& e) {
        return stop(kCreateTitle, e.what());
      }
      summary.written.push_back(file);
      journal.Line("Диплом для " + call + " успешно создано!");
    }
    // ProcessPending lets pending events run between diplomas.
    progress.SetPosition(row);
    progress.ProcessPending();
  }
  return summary;
}

QImage ReadPicture(const fs::path& file) {
  std::string bytes = core::ReadFileBytes(file);
  QImage image;
  // Qt detects the format from the bytes, so the file's extension plays no part here.
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                          static_cast<int>(bytes.size()))) {
    throw core::FileError(file, "not a BMP or JPEG picture");
  }
  return image;
}

QImage LoadTemplatePicture(const fs::path& file, const fs::path& bitmap_folder,
                           core::Prompter& prompter) {
  QImage image = ReadPicture(file);
  std::string ext = file.extension().string();
  // The extension test is case-sensitive: "a.JPG" is read but gets no bitmap. No bitmap is made
  // either when no bitmap folder is given.
  if ((ext != ".jpg" && ext != ".jpeg") || bitmap_folder.empty()) return image;
  std::error_code ec;
  fs::path template_folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // If either folder does not exist yet, equivalent fails and the folders count as different, so
  // the bitmap is made in the bitmap folder.
  if (fs::equivalent(template_folder, bitmap_folder, ec)) return image;
  fs::path bitmap = bitmap_folder / file.filename();
  // Same name with ".bmp": "blank.jpg" becomes "blank.bmp" inside the bitmap folder.
  bitmap.replace_extension(".bmp");
  if (fs::exists(bitmap, ec) && !prompter.Ask(kCreateTitle, ReplaceQuestion(bitmap))) return image;
  fs::create_directories(bitmap_folder, ec);
  core::WriteFileAtomic(bitmap, EncodePicture(image, DiplomaFormat::kBmp, 100));
  return image;
}

QImage PlainBlank(QSize size, const std::string& title) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(0xFB, 0xF6, 0xE6));
  QPainter painter(&image);
  // Sizes scale with the shorter side. A 1000x700 sheet gives unit 7: the outer frame is inset 21
  // px with a 14 px pen, the inner one inset 42 px with a 3 px pen, and the title is 63 px high in
  // a band starting at y 70 and 98 px tall. Unit is at least 2 on small sheets.
  int unit = std::max(2, std::min(size.width(), size.height()) / 100);
  painter.setPen(QPen(QColor(0x8B, 0x6B, 0x2E), unit * 2));
  painter.drawRect(QRect(QPoint(unit * 3, unit * 3), size - QSize(unit * 6, unit * 6)));
  painter.setPen(QPen(QColor(0x8B, 0x6B, 0x2E), std::max(1, unit / 2)));
  painter.drawRect(QRect(QPoint(unit * 6, unit * 6), size - QSize(unit * 12, unit * 12)));
  if (!title.empty()) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(unit * 9);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x7A, 0x1F, 0x1F));
    painter.drawText(QRect(0, unit * 10, size.width(), unit * 14),
                     Qt::AlignHCenter | Qt::AlignVCenter, ToQString(title));
  }
  painter.end();
  return image;
}

}  // namespace quillmar::awards
