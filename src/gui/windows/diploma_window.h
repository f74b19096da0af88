#pragma once
// "Создать дипломы/сертификаты": the participants' data table, the template editor and the
// commands that open templates and projects and draw one diploma per participant. Drawing
// runs as a stage of the main window. The call-book commands belong to the call-book
// window: it plugs in through SetCallBookHook and gets the data table to fill.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <vector>

#include "awards/diploma_render.h"
#include "awards/diploma_template.h"
#include "core/table.h"

namespace quillmar::gui {

class MainWindow;
class EditTableModel;
class DiplomaCanvas;

// What the call-book buttons ask for.
enum class CallBookCommand {
  kOpenBase,    // "Открыть БД"
  kCurrent,     // "текущий позывной"
  kAll,         // "все"
  kAllEmpty,    // "все пустые"
};
// The call book fills column "Ф.И.О." of `data` (data rows from 1; `current` is the current
// data row or 0); `online` is the "онлайн" choice. The window refreshes the table after it.
using CallBookHook =
    std::function<void(CallBookCommand command, core::Table& data, std::size_t current, bool online)>;

class DiplomaWindow : public QWidget {
  Q_OBJECT
 public:
  explicit DiplomaWindow(MainWindow& main, QWidget* parent = nullptr);

  // The data table of the judged results (whenever the window is shown).
  void Refresh();
  // The call-book window's commands; until one is set the call-book buttons stay off.
  void SetCallBookHook(CallBookHook hook);

  // The commands after their dialogs; false when nothing was done (the reason was shown).
  bool OpenTemplate(const std::filesystem::path& picture);
  void SetOutputFolder(const std::filesystem::path& folder);
  bool OpenProject(const std::filesystem::path& project);
  bool SaveProject(const std::filesystem::path& chosen);
  // "Добавить макрос" with the second row's choices, in the middle of the visible area.
  awards::TextField* AddMacro();
  // "Создать дипломы" for all rows, "для текущего позывного", "для выделенных позывных".
  bool CreateAll();
  bool CreateCurrent();
  bool CreateSelected();
  void DropPatronymics();  // "Выкл. отчество"

  awards::DiplomaTemplate& diploma() { return template_; }
  core::Table& data() { return data_; }
  EditTableModel* data_model() const { return data_model_; }
  QTableView* data_view() const { return data_view_; }
  DiplomaCanvas* canvas() const { return canvas_; }
  QComboBox* macro_box() const { return macro_; }
  QLineEdit* before_box() const { return before_; }
  QLineEdit* after_box() const { return after_; }
  QToolButton* create_button() const { return create_; }
  QLabel* count_label() const { return count_; }
  const awards::CreateSummary& summary() const { return summary_; }
  QPushButton* call_book_button(CallBookCommand command) const;

 signals:
  void Created();  // a drawing stage ended (tests wait for it)

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildTopRow();
  QWidget* BuildMacroRow();
  QWidget* BuildDataPanel();
  bool Create(std::vector<std::size_t> rows);
  void CallBook(CallBookCommand command);
  void ShowCount();

  MainWindow& main_;
  awards::DiplomaTemplate template_;
  core::Table data_;
  std::filesystem::path folder_;
  awards::CreateSummary summary_;
  awards::FileColour colour_ = awards::kBlack;
  CallBookHook call_book_;

  EditTableModel* data_model_ = nullptr;
  QTableView* data_view_ = nullptr;
  QLabel* count_ = nullptr;
  DiplomaCanvas* canvas_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QToolButton* create_ = nullptr;
  QLabel* folder_label_ = nullptr;
  QComboBox* macro_ = nullptr;
  QPushButton* colour_button_ = nullptr;
  QFontComboBox* font_ = nullptr;
  QSpinBox* size_ = nullptr;
  QCheckBox* bold_ = nullptr;
  QCheckBox* italic_ = nullptr;
  QButtonGroup* alignment_ = nullptr;
  QLineEdit* before_ = nullptr;
  QLineEdit* after_ = nullptr;
  QRadioButton* local_ = nullptr;
  QRadioButton* online_ = nullptr;
  std::vector<QPushButton*> call_book_buttons_;  // in CallBookCommand order
};

}  // namespace quillmar::gui
