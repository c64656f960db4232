/*
 * Tests framework::Picture: opening PNG files written into a temporary folder through FolderItem,
 * building blank pictures, and drawing one picture into another. A missing file, a non-picture or
 * a folder gives a nil Handle from open, and a new picture's sides must lie in 1..32767. The tests
 * also check three behaviours. An opened picture keeps its pixels after its file is removed.
 * Drawing shows in both image() and drawnImage(). setTransparent(1) makes drawing skip the white
 * pixels of the source.
 */
#include "framework/Picture.h"

#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using framework::FolderItem;
using framework::Picture;

TEST(Picture, OpensAPngWithItsSizeAndAlphaChannel) {
    const QTemporaryDir folder;
    const QString opaque = folder.filePath(QStringLiteral("opaque.png"));
    const QString clear = folder.filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(testing_support::writePng(opaque, 5, 3, false));
    // The second file gets an alpha channel and a half-transparent blue fill, so hasAlphaChannel
    // can be told apart from the opaque first file.
    ASSERT_TRUE(testing_support::writePng(clear, 2, 7, true, QColor(0, 0, 255, 128)));

    const framework::Handle<Picture> first = Picture::open(FolderItem(opaque));
    ASSERT_FALSE(first.isNil());
    EXPECT_EQ(first->width(), 5);
    EXPECT_EQ(first->height(), 3);
    EXPECT_FALSE(first->hasAlphaChannel());
    const framework::Handle<Picture> second = Picture::open(FolderItem(clear));
    EXPECT_EQ(second->height(), 7);
    EXPECT_TRUE(second->hasAlphaChannel());
}

TEST(Picture, AnOpenedPictureKeepsItsPixelsWhateverBecomesOfItsFileAndKeepsWhatIsDrawnIntoIt) {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("green.png"));
    ASSERT_TRUE(testing_support::writePng(path, 4, 4, true, QColor(0, 255, 0)));
    const framework::Handle<Picture> opened = Picture::open(FolderItem(path));
    ASSERT_FALSE(opened.isNil());
    // The file is removed before any pixel is read, so the check below shows that open loaded the
    // pixels and nothing is read from disk later.
    ASSERT_TRUE(QFile::remove(path));
    const Picture copy = *opened;
    EXPECT_EQ(opened->image().pixelColor(1, 1), QColor(0, 255, 0));

    Picture red(2, 2);
    // The red square is itself made by drawing into a blank 2 by 2 picture. Placed at (2, 2) in
    // the 4 by 4 picture, it covers 2..3 by 2..3, so (3, 3) turns red while (1, 1) stays green.
    red.drawPicture(Picture([] {
                        QImage image(2, 2, QImage::Format_ARGB32);
                        image.fill(Qt::red);
                        return image;
                    }()),
                    QPoint(0, 0));
    opened->drawPicture(red, QPoint(2, 2));
    EXPECT_EQ(opened->image().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(opened->drawnImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(opened->image().pixelColor(1, 1), QColor(0, 255, 0));
    // A copy made before keeps the picture as it was opened.
    EXPECT_EQ(copy.image().pixelColor(3, 3), QColor(0, 255, 0));
}

TEST(Picture, AMissingFileOrOneThatIsNoPictureGivesNoObject) {
    const QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("text.png"));
    ASSERT_TRUE(testing_support::writeBytes(text, "not a picture"));
    // Three paths must each fail: text bytes under a .png name, a path that does not exist, and
    // the folder itself.
    for (const QString& path :
         {text, folder.filePath(QStringLiteral("missing.png")), folder.path()})
        EXPECT_TRUE(Picture::open(FolderItem(path)).isNil()) << path.toStdString();
}

TEST(Picture, ANewPictureIsTransparentAndItsSidesRunFromOneTo32767) {
    const Picture picture(3, 2);
    EXPECT_TRUE(picture.hasAlphaChannel());
    EXPECT_EQ(qAlpha(picture.image().pixel(2, 1)), 0);
    // Zero, a negative side and 32768 on either side each throw, while 32767 is still accepted
    // below.
    for (const auto& [width, height] : {std::pair{0, 1}, {1, 0}, {-3, 4}, {32768, 1}, {1, 32768}})
        EXPECT_THROW(Picture(width, height), framework::OutOfBoundsException)
            << width << "x" << height;
    EXPECT_EQ(Picture(32767, 1).width(), 32767);
}

TEST(Picture, DrawingLeavesOutTheWhiteOfATransparentPicture) {
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 255, 255));
    image.setPixel(1, 0, qRgb(10, 20, 30));
    Picture source(image);
    // With setTransparent(1) the white pixel at (0, 0) is skipped, so the target keeps its own
    // alpha 0 there while the dark pixel is copied. With 0 the same drawing copies the white.
    source.setTransparent(1);
    Picture target(2, 1);
    target.drawPicture(source, QPoint(0, 0));
    EXPECT_EQ(qAlpha(target.image().pixel(0, 0)), 0);
    EXPECT_EQ(target.image().pixel(1, 0), qRgb(10, 20, 30));

    source.setTransparent(0);
    target.drawPicture(source, QPoint(0, 0));
    EXPECT_EQ(target.image().pixel(0, 0), qRgb(255, 255, 255));
}
