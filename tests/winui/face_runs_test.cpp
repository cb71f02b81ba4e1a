// SPDX-License-Identifier: MIT
// The list's rows cut into runs of the condensed caption face and the system's face: what
// the condensed face has stays in it, the rest (Greek, CJK, emoji) goes to the system's
// face, a character beyond the Basic Multilingual Plane whole. Against the real face,
// loaded from the program's resources as the window loads it; no display needed.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "winui/compiled_in.h"
#include "winui/face_runs.h"

namespace {

struct RunRow {
    const char* row;
    std::wstring text;
    std::vector<winui::FaceRun> runs;
};

void PrintTo(const RunRow& row, std::ostream* out) { *out << row.row; }

class FaceRunsTest : public testing::TestWithParam<RunRow> {};

TEST_P(FaceRunsTest, CutsTheRowByTheFaceThatHasItsCharacters)
{
    ASSERT_TRUE(winui::LoadCaptionFace());
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT caption = winui::CaptionFont(96);
    const std::vector<winui::FaceRun> runs = winui::FaceRunsOf(dc, caption, GetParam().text);
    DeleteObject(caption);
    DeleteDC(dc);

    const std::vector<winui::FaceRun>& expected = GetParam().runs;
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].begin, expected[i].begin) << "run " << i;
        EXPECT_EQ(runs[i].length, expected[i].length) << "run " << i;
        EXPECT_EQ(runs[i].fallback, expected[i].fallback) << "run " << i;
    }
}

const RunRow Rows[] = {
    {"Latin", L"C:/data/a.txt - 1(kb)", {{0, 21, false}}},
    {"Empty", L"", {}},
    {"Greek", L"\u03B1\u03B2\u03B3.txt", {{0, 3, true}, {3, 4, false}}},
    {"Cjk", L"a/\u65E5\u672C.txt", {{0, 2, false}, {2, 2, true}, {4, 4, false}}},
    {"EmojiAsOnePair", L"x\U0001F600y", {{0, 1, false}, {1, 2, true}, {3, 1, false}}},
};

INSTANTIATE_TEST_SUITE_P(Rows, FaceRunsTest, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<RunRow>& info) {
                             return std::string(info.param.row);
                         });

}  // namespace
