// SPDX-License-Identifier: MIT
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QtTest>

// The compiled-in pictures: each path loads as an 8-bit RGBA PNG of its size, stored
// in the program as the file itself (uncompressed), so the window and the About text
// find every picture they name.
class ResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void pictureLoads_data();
    void pictureLoads();
};

void ResourcesTest::pictureLoads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    const QSize button(32, 32);
    QTest::newRow("package picture") << ":/images/images/small.png" << QSize(48, 48);
    QTest::newRow("add") << ":/images/images/Add-icon.png" << button;
    QTest::newRow("open") << ":/images/images/Open-icon.png" << button;
    QTest::newRow("archive") << ":/images/images/Archive-icon.png" << button;
    QTest::newRow("refresh") << ":/images/images/Refresh-icon.png" << button;
    QTest::newRow("shutdown") << ":/images/images/Cute-Ball-Shutdown-icon.png" << button;
    QTest::newRow("information") << ":/images/images/Information-icon.png" << button;
}

void ResourcesTest::pictureLoads()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());

    // The PNG header itself: bit depth 8, colour type 6 (red, green, blue and alpha).
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(26);
    QCOMPARE(header.size(), 26);
    QCOMPARE(header.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(int(static_cast<unsigned char>(header[24])), 8);
    QCOMPARE(int(static_cast<unsigned char>(header[25])), 6);

    QCOMPARE(QResource(path).compressionAlgorithm(), QResource::NoCompression);
}

QTEST_MAIN(ResourcesTest)
#include "resources_test.moc"
