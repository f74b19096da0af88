/*
 * Renders diplomas onto white test backgrounds and checks where the ink falls. Font sizes are
 * converted from points at 96 dots per inch, and a field's text is drawn from its top-left corner
 * inside the box FieldBox gives. Alignment moves the text within that box, and a field is drawn
 * once with all its placeholders filled. InkBounds finds the drawn area, so most checks allow for
 * font metrics; only the last compares exact pixels.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "awards/diploma_render.h"
#include "diploma_test_util.h"

namespace quillmar::awards {
namespace {

TEST(DiplomaRender, FontsSizedAtNinetySixDotsPerInch) {
  // Points times 96/72: 14 gives 18.67, which rounds to 19, 12 gives 16 and 36 gives 48.
  EXPECT_EQ(FontPixelSize(14), 19);
  EXPECT_EQ(FontPixelSize(12), 16);
  EXPECT_EQ(FontPixelSize(36), 48);
  // 19 pixels matches the default of 14 points that saved projects show for a field with no size
  // set.
  EXPECT_EQ(FieldFont(TextField{}).pixelSize(), 19);
}

TEST(DiplomaRender, CallDrawnInsideItsFieldFromTheTopLeftCorner) {
  DiplomaTemplate diploma;
  diploma.background = test::WhiteBackground(500, 200);
  TextField field;
  field.text = "<CALL>";
  field.x = 120;
  field.y = 70;
  field.font_size = 20;
  field.font_style = kBold;
  diploma.AddField(field);
  core::Table data = test::NumberedData(1);

  QImage image = RenderDiploma(diploma, data, 1);
  QRect ink = test::InkBounds(image);
  QRect box = FieldBox(diploma.fields[0]);
  ASSERT_FALSE(ink.isNull()) << "nothing was drawn";
  EXPECT_TRUE(box.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                 << ink.height() << " outside the field's box";
  // The text starts at the corner: its leading blank, then the call's first letter.
  EXPECT_LT(ink.left() - field.x, FontPixelSize(20));
  EXPECT_LT(ink.top() - field.y, FontPixelSize(20) / 2);
  // The six characters of the call must span more than three font heights.
  EXPECT_GT(ink.width(), FontPixelSize(20) * 3);
}

TEST(DiplomaRender, AlignmentPlacesTheTextInTheBox) {
  core::Table data = test::NumberedData(1);
  for (FieldAlignment alignment :
       {FieldAlignment::kLeft, FieldAlignment::kCenter, FieldAlignment::kRight}) {
    DiplomaTemplate diploma;
    diploma.background = test::WhiteBackground(600, 120);
    TextField field;
    field.text = "Участник соревнований <CALL>";
    field.x = 20;
    field.y = 30;
    field.alignment = alignment;
    diploma.AddField(field);
    QRect box = FieldBox(diploma.fields[0]);
    QRect ink = test::InkBounds(RenderDiploma(diploma, data, 1));
    SCOPED_TRACE(std::string(AlignmentText(alignment)));
    // The ink must stay inside the box for every alignment before the gaps on either side are
    // compared.
    ASSERT_TRUE(box.contains(ink));
    int left_gap = ink.left() - box.left();
    int right_gap = box.right() - ink.right();
    switch (alignment) {
      case FieldAlignment::kLeft:
        EXPECT_GT(right_gap, box.width() / 3);
        break;
      case FieldAlignment::kCenter:
        EXPECT_NEAR(left_gap, right_gap, 12);
        break;
      case FieldAlignment::kRight:
        EXPECT_GT(left_gap, box.width() / 3);
        break;
    }
  }
}

TEST(DiplomaRender, FieldWithTwoMacrosDrawnOnceWithBothFilled) {
  core::Table data = test::NumberedData(1);
  auto render = [&](const std::string& text) {
    DiplomaTemplate diploma;
    diploma.background = test::WhiteBackground(500, 100);
    TextField field;
    field.text = text;
    field.x = 10;
    field.y = 20;
    diploma.AddField(field);
    return RenderDiploma(diploma, data, 1);
  };
  // The filled text drawn once from the field's corner; drawing the field once per
  // placeholder would lay " UA1A01  <NAME>" and "<CALL>  Иванов Иван " over each other.
  QImage expected = test::WhiteBackground(500, 100);
  {
    // The painter lives in its own block so that it has finished drawing before the image is
    // compared.
    QPainter painter(&expected);
    painter.setFont(FieldFont(TextField{}));
    painter.setPen(Qt::black);
    // Each value is padded with one space on either side, so "<CALL> <NAME>" becomes " UA1A01 ",
    // the blank, then " Иванов Иван ", leaving three spaces between them.
    painter.drawText(QRect(10, 20, 480, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromUtf8(" UA1A01   Иванов Иван "));
  }
  // QImage's == compares pixel by pixel, so the rendered field must match this single draw
  // exactly.
  EXPECT_TRUE(render("<CALL> <NAME>") == expected);
  // A field without a placeholder is not drawn at all.
  EXPECT_TRUE(test::InkBounds(render("Диплом")).isNull());
}

}  // namespace
}  // namespace quillmar::awards
