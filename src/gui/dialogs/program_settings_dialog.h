#pragma once
// "Настройки программы": the program's own settings (SOption.ini) on two tabs, the band plan
// read-only on a third. The window edits a copy of the record; "СОХРАНИТЬ И ЗАКРЫТЬ" checks
// it, keeps the call book's password in the keyring, writes the file and hands the record
// to the program. Closing any other way reads the file again, so nothing typed survives.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/secret_store.h"
#include "app/settings.h"
#include "core/prompter.h"

namespace quillmar::gui {

class ProgramSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  ProgramSettingsDialog(std::filesystem::path home, app::SecretStore& store,
                        core::Prompter& prompter, QWidget* parent = nullptr);

  // Reads SOption.ini (moving a password an older version stored there into the keyring
  // first) and the keyring into the controls.
  void Load();
  // `refusal` tells why the program cannot take new settings now ("" when it can; the
  // window then stays open and writes nothing); `apply` gets the record once it is saved.
  void SetApply(std::function<std::string()> refusal,
                std::function<void(const app::ProgramSettings&)> apply) {
    refusal_ = std::move(refusal);
    apply_ = std::move(apply);
  }
  // "СОХРАНИТЬ И ЗАКРЫТЬ": false when a value was refused (the judge was told which).
  bool SaveAndClose();
  // The record as the controls hold it now.
  app::ProgramSettings Taken() const;

  QTabWidget* tabs() const { return tabs_; }
  QComboBox* ubn_output() const { return ubn_output_; }
  QComboBox* ubn_language() const { return ubn_language_; }
  QCheckBox* qrb_box() const { return qrb_; }
  QComboBox* open_method() const { return open_method_; }
  QCheckBox* manual_box() const { return manual_; }
  QLineEdit* extension(int k) const { return extensions_.at(static_cast<std::size_t>(k)); }
  QCheckBox* mask_box() const { return mask_on_; }
  QLineEdit* mask_edit() const { return mask_; }
  QCheckBox* send_ssl_box() const { return send_ssl_; }
  QSpinBox* send_port() const { return send_port_; }
  QCheckBox* rec_ssl_box() const { return rec_ssl_; }
  QSpinBox* rec_port() const { return rec_port_; }
  QLineEdit* login_edit() const { return login_; }
  QLineEdit* password_edit() const { return password_; }
  QLineEdit* address_edit() const { return address_; }
  QPushButton* save_button() const { return save_; }
  QTableView* band_view() const { return bands_; }

 public slots:
  void reject() override;

 private:
  QWidget* BuildGeneralTab();
  QWidget* BuildToolsTab();
  QWidget* BuildBandsTab();
  void Fill(const app::ProgramSettings& s);
  void Tell(const std::string& text, core::MessageIcon icon);

  std::filesystem::path home_;
  app::SecretStore& store_;
  core::Prompter& prompter_;
  std::function<std::string()> refusal_;
  std::function<void(const app::ProgramSettings&)> apply_;
  bool keyring_told_ = false;  // an unreachable keyring is told once per window
  app::ProgramSettings loaded_;
  std::optional<std::string> stored_password_;  // as the keyring held it when loaded
  bool filling_ = false;

  QTabWidget* tabs_ = nullptr;
  QComboBox* ubn_output_ = nullptr;
  QComboBox* ubn_language_ = nullptr;
  QCheckBox* qrb_ = nullptr;
  QCheckBox* filter_messages_ = nullptr;
  QComboBox* open_method_ = nullptr;
  QComboBox* entry_ = nullptr;
  QCheckBox* last_contest_ = nullptr;
  QCheckBox* manual_ = nullptr;
  QCheckBox* qrb_max_ = nullptr;
  QCheckBox* double_reports_ = nullptr;
  QCheckBox* rename_ = nullptr;
  std::array<QLineEdit*, 5> extensions_{};
  QCheckBox* auto_edi_ = nullptr;
  QCheckBox* mask_on_ = nullptr;
  QLineEdit* mask_ = nullptr;
  QSpinBox* threshold_ = nullptr;
  QCheckBox* send_ssl_ = nullptr;
  QComboBox* send_method_ = nullptr;
  QSpinBox* send_port_ = nullptr;
  QSpinBox* send_time_ = nullptr;
  QCheckBox* rec_ssl_ = nullptr;
  QComboBox* rec_method_ = nullptr;
  QSpinBox* rec_port_ = nullptr;
  QLineEdit* login_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* address_ = nullptr;
  QComboBox* diploma_format_ = nullptr;
  QSpinBox* quality_ = nullptr;
  QTableView* bands_ = nullptr;
  QPushButton* save_ = nullptr;
};

}  // namespace quillmar::gui
