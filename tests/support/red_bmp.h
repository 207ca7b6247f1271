#pragma once
// A small picture file's bytes, for tests that put a picture where the program looks for one (a
// regular file, a named pipe) without a picture file of their own.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <string>

namespace quilm::test {

// A BMP file of a red square `side` pixels wide; nothing (and a failure of the test) when Qt
// cannot write one.
inline std::string RedBmp(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "BMP")) ADD_FAILURE() << "no BMP written";
  return bmp.toStdString();
}

}  // namespace quilm::test
