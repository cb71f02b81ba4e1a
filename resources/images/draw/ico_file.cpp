// SPDX-License-Identifier: MIT
#include "ico_file.h"

#include <QByteArray>
#include <QDataStream>
#include <QSaveFile>

namespace {

// Builds an icon file wholly in memory and then saves it in one step. Every image is first turned
// into a finished entry, because the directory in front of the pixel data must state each entry's
// size and offset. Both streams are switched to little-endian, since QDataStream writes big-endian
// by default and the format would be unreadable that way.
constexpr quint32 DibHeaderSize = 40;
constexpr quint32 DirectoryEntrySize = 16;
constexpr quint32 IconDirSize = 6;

// Rows of a 1-bit mask are padded to whole 32-bit words.
int MaskRowBytes(int width) { return (width + 31) / 32 * 4; }

QByteArray DibEntry(const QImage &source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int width = image.width(), height = image.height();
  const int maskRow = MaskRowBytes(width);
  QByteArray dib;
  QDataStream out(&dib, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  // The height counts the colour rows and the mask rows together.
  out << DibHeaderSize << qint32(width) << qint32(2 * height) << quint16(1) << quint16(32)
      << quint32(0) << quint32(width * height * 4 + maskRow * height) << qint32(0) << qint32(0)
      << quint32(0) << quint32(0);
  for (int y = height - 1; y >= 0; --y) {  // bottom-up, blue green red alpha
    const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < width; ++x)
      out << quint8(qBlue(row[x])) << quint8(qGreen(row[x])) << quint8(qRed(row[x]))
          << quint8(qAlpha(row[x]));
  }
  // The mask rows run bottom-up like the colour rows, with the leftmost pixel in the highest bit:
  // x = 10 sets 0x20 in byte 1.
  for (int y = height - 1; y >= 0; --y) {
    const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    QByteArray bits(maskRow, '\0');
    for (int x = 0; x < width; ++x)
      if (qAlpha(row[x]) == 0) bits[x / 8] = char(bits[x / 8] | (0x80 >> (x % 8)));
    out.writeRawData(bits.constData(), bits.size());
  }
  return dib;
}

}  // namespace

bool WriteIconFile(const QString &path, const QList<QImage> &images) {
  QList<QByteArray> entries;
  for (const QImage &image : images) entries.append(DibEntry(image));

  QByteArray file;
  QDataStream out(&file, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out << quint16(0) << quint16(1) << quint16(images.size());  // reserved, type icon, count
  // Entries start right after the directory: three images give 6 + 3 * 16 = 54, and each entry's
  // size moves the next offset on.
  quint32 offset = IconDirSize + DirectoryEntrySize * images.size();
  for (int i = 0; i < images.size(); ++i) {
    out << quint8(images[i].width()) << quint8(images[i].height()) << quint8(0) << quint8(0)
        << quint16(1) << quint16(32) << quint32(entries[i].size()) << offset;
    offset += entries[i].size();
  }
  for (const QByteArray &entry : entries) out.writeRawData(entry.constData(), entry.size());

  // QSaveFile replaces the target only on commit, so a failed open or short write leaves an
  // existing file as it was.
  QSaveFile target(path);
  return target.open(QIODevice::WriteOnly) && target.write(file) == file.size() && target.commit();
}
