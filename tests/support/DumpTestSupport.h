#pragma once
// A connected link to the simulated instrument with a memory image to serve, for the transfer
// tests of the link and the end-to-end download.
#include "support/FileBytes.h"
#include "support/SimLink.h"

#include <QFile>
#include <gtest/gtest.h>

// Every byte value occurs, control characters and frame terminators among them.
inline QByteArray PatternImage()
{
    QByteArray image(0x20000, 0);
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char((i * 31 + i / 256) & 0xFF);
    return image;
}

// The simulator, a link to it (Timeout 3: 30 ticks of 10 ms, short for the time-out cases, long
// enough for a block on a busy machine) and ZL4.DAT in the link's folder.
class DumpRig : public SimLinkRig {
public:
    DumpRig() : imagePath(dir.filePath(QStringLiteral("ZL4.DAT"))) {}

    ImageTransfer& transfer = link.Transfer();
    QString imagePath;
};

class DumpSimFixture : public ::testing::Test, public DumpRig {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartSim()); }
};
