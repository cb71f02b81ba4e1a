// SPDX-License-Identifier: MIT
// Draws the seven PNG pictures and the Windows icon group into the folder given as argument.
// Usage: draw_images <folder>

#include "ico_file.h"
#include "pictures.h"

#include <QImageWriter>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdio>

namespace {

struct PictureFile {
  const char *name;
  const PictureDesign &design;
  int pixels;
};

const PictureFile Pictures[] = {
    {"small.png", PackagePicture, 48},
    {"Add-icon.png", AddPicture, 32},
    {"Open-icon.png", OpenPicture, 32},
    {"Archive-icon.png", ArchivePicture, 32},
    {"Refresh-icon.png", RefreshPicture, 32},
    {"Cute-Ball-Shutdown-icon.png", ShutdownPicture, 32},
    {"Information-icon.png", InformationPicture, 32},
};

// The package picture as the program's icon in the desktop's icon theme, beside the 48-pixel
// small.png; installed, not compiled in.
const PictureFile ThemeIcons[] = {
    {"quillpack-256.png", PackagePicture, 256},
};

// The icon group: the package picture, hand-tuned at its smallest size.
struct IconImage {
  const PictureDesign &design;
  int pixels;
};

const IconImage IconImages[] = {{SmallPackagePicture, 16}, {PackagePicture, 32}, {PackagePicture, 48}};

bool SavePng(const QImage &image, const QString &path) {
  QImageWriter writer(path, "png");
  writer.setQuality(0);  // for PNG: the strongest zlib level
  return writer.write(image);
}

template <std::size_t N>
bool WritePictures(const PictureFile (&pictures)[N], const QString &folder) {
  for (const PictureFile &picture : pictures) {
    const QString path = folder + picture.name;
    if (!SavePng(RenderPicture(picture.design, picture.pixels), path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]) + '/';
  if (!WritePictures(Pictures, folder) || !WritePictures(ThemeIcons, folder)) return 1;
  QList<QImage> icons;
  for (const IconImage &icon : IconImages) icons.append(RenderPicture(icon.design, icon.pixels));
  if (!WriteIconFile(folder + "quillpack.ico", icons)) {
    std::fprintf(stderr, "cannot write %squillpack.ico\n", qPrintable(folder));
    return 1;
  }
  return 0;
}
