#pragma once
// Which of the window's commands may be used, from the session's state: the engine's run
// commands while no stage runs, nothing that starts a stage while one does.

#include <QString>
#include <array>

#include "app/session.h"

namespace quillmar::gui {

struct CommandStates {
  bool open_folder = false;    // the folder button and the recent folders
  bool check_reports = false;  // "ПРОВЕРКА ОТЧЁТОВ"
  bool run = false;            // "НАЧАТЬ  СУДЕЙСТВО"
  bool stage_menu_visible = false;
  bool stage_menu = false;
  std::array<bool, 3> stages{};
  bool reload = false;            // "Перезагрузить отчёты"
  bool judging_settings = false;  // "Настройки судейства"
  bool repair_contest = false;    // Исправить строку "CONTEST"
  bool claimed_results = false;   // "Заявленные результаты"
  bool award_commands = false;    // diplomas, sports ranks, team standings
  bool results = false;           // "Просмотр"
  bool choose_contest = false;    // the contest menu
};

CommandStates CommandStatesOf(const app::Session& session, bool busy);

// "Общее время: 59 сек.", from a minute on "Общее время: 1 мин. 1 сек.".
QString ElapsedText(long long seconds);

}  // namespace quillmar::gui
