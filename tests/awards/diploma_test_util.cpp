/*
 * Helpers shared by the diploma tests, plus a global test environment that creates the
 * QGuiApplication before any test runs, so every test can draw text.
 */
#include "diploma_test_util.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <cstdio>
#include <memory>

namespace quillmar::awards::test {

void EnsureGuiApplication() {
  if (QGuiApplication::instance() != nullptr) return;
  // The platform has to be chosen before the application is constructed; offscreen needs no
  // display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // argc and argv must stay valid for as long as the application lives, hence the statics. The
  // application itself is never deleted.
  static int argc = 1;
  static char name[] = "test_awards";
  static char* argv[] = {name, nullptr};
  static auto* app = new QGuiApplication(argc, argv);
  (void)app;
}

core::Table NumberedData(int rows) {
  core::Table data(1, kDiplomaColumns);
  for (std::size_t c = 0; c < kDiplomaColumns; ++c) data.SetCell(0, c, kDiplomaHeadings[c]);
  for (int n = 1; n <= rows; ++n) {
    char call[16];
    std::snprintf(call, sizeof call, "UA1A%02d", n);
    data.AppendRow({call, call, "Иванов Иван", "SO-MIX", std::to_string(n), "100", "20", "2000"});
  }
  return data;
}

QImage WhiteBackground(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

QRect InkBounds(const QImage& image) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // The mask drops the alpha byte, which Format_RGB32 sets to 0xFF.
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

// Every test of the executable may draw, so the application is there before the first.
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { EnsureGuiApplication(); }
};
// Registering during static initialisation hands the environment to googletest before any test
// runs.
const ::testing::Environment* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace quillmar::awards::test
