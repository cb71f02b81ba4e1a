// SPDX-License-Identifier: MIT
// The program's pictures, drawn with QPainter. Each painter draws on a square canvas of its
// design size (in design units); RenderPicture scales it to the pixel size wanted.
#pragma once

#include <QImage>

class QPainter;

struct PictureDesign {
  void (*paint)(QPainter &painter);
  qreal designSize;
};

// 48 units: an open cardboard box with a green arrow pointing into it.
extern const PictureDesign PackagePicture;
// 16 units: the same picture simplified for the 16-pixel icon.
extern const PictureDesign SmallPackagePicture;
// 32 units each.
extern const PictureDesign AddPicture;       // a blue plus sign
extern const PictureDesign OpenPicture;      // a folder with a green arrow
extern const PictureDesign ArchivePicture;   // a filing cabinet with a zip fastener
extern const PictureDesign RefreshPicture;   // two blue arrows in a circle
extern const PictureDesign ShutdownPicture;  // a red ball with a power symbol
extern const PictureDesign InformationPicture;  // a white letter i on a blue disc

// Anti-aliased, transparent background, straight (not premultiplied) 8-bit ARGB, so that PNG
// files are written as 8-bit RGBA.
QImage RenderPicture(const PictureDesign &design, int pixels);
