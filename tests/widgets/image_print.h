// How gtest prints a QImage: its size, format and a checksum of its pixels, so that
// EXPECT_EQ(image, expected) shows on a mismatch whether the size or the pixels differ.
// Include it in every test file that compares images with EXPECT_EQ or EXPECT_NE.
#pragma once

#include <QImage>
#include <QtGlobal>
#include <ostream>

inline void PrintTo(const QImage& image, std::ostream* os) {
  const QByteArrayView pixels(image.constBits(), image.sizeInBytes());
  *os << "QImage " << image.width() << "x" << image.height() << " format " << image.format()
      << " checksum " << qHash(pixels);
}
