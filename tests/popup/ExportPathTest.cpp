// The file name the pop-up's save dialog proposes.
#include "popup/ExportPath.h"

#include <gtest/gtest.h>

TEST(ExportPath, ProposalByLastPathAndKind)
{
    // Last export path, fallback folder, extension of the chosen kind, expected proposal.
    struct Case {
        const char* last;
        const char* folder;
        const char* extension;
        const char* expected;
    };
    // No last path gives Sample.<extension> in the folder, with or without its trailing slash; a
    // last path keeps its folder and stem and swaps the extension, X.CSV staying as it is for csv;
    // a bare ab gives just csv.
    const Case cases[] = {
        {"", "/home/u/ZL4", "csv", "/home/u/ZL4/Sample.csv"},
        {"", "/home/u/ZL4/", "csv", "/home/u/ZL4/Sample.csv"},
        {"", "/home/u/ZL4", "bmp", "/home/u/ZL4/Sample.bmp"},
        {"/d/x.txt", "/a", "csv", "/d/x.csv"},
        {"/d/x.txt", "/a", "bmp", "/d/x.bmp"},
        {"/d/X.CSV", "/a", "csv", "/d/X.CSV"},
        {"/d/x.csv", "/a", "bmp", "/d/x.bmp"},
        {"ab", "/a", "csv", "csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popup::ProposedExportPath(c.last, c.folder, c.extension), QString(c.expected)) << c.last << " " << c.folder;
}
