// SPDX-License-Identifier: MIT
#include "winui/face_runs.h"

namespace winui {

namespace {

bool IsHighSurrogate(wchar_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Calls draw(run, x) for each run with its font selected, x advancing by the run's width;
// the width of them all.
template <typename Draw>
int EachRun(HDC dc, HFONT first, HFONT fallback, const std::wstring& text, int x, Draw draw)
{
    const int start = x;
    HGDIOBJ before = SelectObject(dc, first);
    for (const FaceRun& run : FaceRunsOf(dc, first, text)) {
        SelectObject(dc, run.fallback ? fallback : first);
        const wchar_t* units = text.data() + run.begin;
        draw(units, static_cast<int>(run.length), x);
        SIZE size{};
        GetTextExtentPoint32W(dc, units, static_cast<int>(run.length), &size);
        x += size.cx;
    }
    SelectObject(dc, before);
    return x - start;
}

}  // namespace

std::vector<FaceRun> FaceRunsOf(HDC dc, HFONT first, const std::wstring& text)
{
    std::vector<FaceRun> runs;
    if (text.empty())
        return runs;
    std::vector<WORD> glyphs(text.size());
    HGDIOBJ before = SelectObject(dc, first);
    const bool looked = GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()),
                                         glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
    SelectObject(dc, before);
    for (std::size_t at = 0; at < text.size();) {
        const bool pair = IsHighSurrogate(text[at]) && at + 1 < text.size();
        const std::size_t length = pair ? 2 : 1;
        const bool fallback = !looked || pair || glyphs[at] == 0xFFFF;
        if (!runs.empty() && runs.back().fallback == fallback)
            runs.back().length += length;
        else
            runs.push_back({at, length, fallback});
        at += length;
    }
    return runs;
}

int WidthInFaces(HDC dc, HFONT first, HFONT fallback, const std::wstring& text)
{
    return EachRun(dc, first, fallback, text, 0, [](const wchar_t*, int, int) {});
}

void DrawInFaces(HDC dc, HFONT first, HFONT fallback, const std::wstring& text, int x, int y)
{
    EachRun(dc, first, fallback, text, x, [&](const wchar_t* units, int length, int at) {
        ExtTextOutW(dc, at, y, 0, nullptr, units, static_cast<UINT>(length), nullptr);
    });
}

}  // namespace winui
