#pragma once
// What the diploma tests share: a QGuiApplication for drawing text, a data table of
// numbered participants, plain backgrounds and a look at where a picture was drawn on.

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <string>

#include "awards/diploma_data.h"
#include "core/table.h"

namespace quillmar::awards::test {

// Makes the process's QGuiApplication (offscreen unless the environment says otherwise)
// the first time it is called.
void EnsureGuiApplication();

// A data table of `rows` participants: file "UA1Ann", call "UA1Ann", name, subgroup, place n.
core::Table NumberedData(int rows);

QImage WhiteBackground(int width, int height);

// The smallest rectangle holding every pixel that is not white; null when there is none.
QRect InkBounds(const QImage& image);

}  // namespace quillmar::awards::test
