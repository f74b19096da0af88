#pragma once
// "Конвертер отчетов EDI в CBR": every EDI report of a source folder becomes one Cabrillo
// report per station in a destination folder, laid out by the chosen contest's template.
// Collecting and converting run as stages of the main window; the window keeps the
// converter and shows its table between them.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <filesystem>

#include "convert/edi_converter.h"

namespace quillmar::gui {

class MainWindow;
class TableModel;

class EdiConverterDialog : public QWidget {
  Q_OBJECT
 public:
  explicit EdiConverterDialog(MainWindow& main, QWidget* parent = nullptr);
  // The view may still paint while the widget goes: it must not read the converter's table,
  // which is gone before the widget's own destructor runs.
  ~EdiConverterDialog() override;

  // "Открыть папку (EDI)" with the folder already chosen: collects it (a stage).
  bool OpenSource(const std::filesystem::path& folder);
  // "Выбрать папку (CBR)" with the folder already chosen.
  void ChooseDestination(const std::filesystem::path& folder);
  // "КОНВЕРТИРОВАТЬ" (a stage); false when it could not start.
  bool Convert();

  QPushButton* source_button() const { return source_button_; }
  QPushButton* destination_button() const { return destination_button_; }
  QPushButton* convert_button() const { return convert_; }
  QCheckBox* mask_box() const { return mask_on_; }
  QLineEdit* mask_edit() const { return mask_; }
  QTableView* view() const { return view_; }
  const convert::EdiConverter& converter() const { return converter_; }

 signals:
  // Collecting or converting ended (tests wait for it).
  void Done(bool ok);
  // A double click asks for an EDI or Cabrillo file to be shown.
  void OpenFileRequested(const QString& file);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OpenCell(const QModelIndex& index);
  void Attach(bool attach);

  MainWindow& main_;
  convert::EdiConverter converter_;
  std::filesystem::path source_;
  std::filesystem::path destination_;
  bool ok_ = false;  // what the last stage of this window returned

  QPushButton* source_button_ = nullptr;
  QLineEdit* source_edit_ = nullptr;
  QPushButton* destination_button_ = nullptr;
  QLineEdit* destination_edit_ = nullptr;
  QCheckBox* mask_on_ = nullptr;
  QLineEdit* mask_ = nullptr;
  TableModel* model_ = nullptr;
  QTableView* view_ = nullptr;
  QPushButton* convert_ = nullptr;
  QLabel* contest_ = nullptr;
  QLabel* chosen_ = nullptr;
};

}  // namespace quillmar::gui
