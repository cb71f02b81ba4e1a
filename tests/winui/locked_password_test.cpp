// SPDX-License-Identifier: MIT
// The Win32 window's password as the engine gets it: an edit control's text read into
// libsodium's locked memory as exact UTF-8 (characters outside the BMP included, an empty
// field as empty), in guarded memory whose next page no one may touch.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "winui/locked_password.h"

namespace {

struct FieldRow {
    const char* name;
    std::wstring typed;
    std::string utf8;
};

class LockedPassword : public ::testing::TestWithParam<FieldRow> {
protected:
    void SetUp() override
    {
        edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | ES_PASSWORD, 0, 0, 100, 20, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!edit)
            GTEST_SKIP() << "needs a display for an edit control (" << GetLastError() << ")";
    }
    void TearDown() override
    {
        if (edit)
            DestroyWindow(edit);
    }
    HWND edit = nullptr;
};

TEST_P(LockedPassword, ReadsTheFieldAsExactUtf8IntoGuardedMemory)
{
    const FieldRow& row = GetParam();
    ASSERT_TRUE(SetWindowTextW(edit, row.typed.c_str()));
    const std::unique_ptr<seal::LockedText> password = winui::LockedTextOf(edit);
    EXPECT_EQ(password->View(), row.utf8);
    if (row.utf8.empty())
        return;
    ASSERT_TRUE(password->Ready());
    // libsodium puts the text at the end of its pages, before a guard page.
    MEMORY_BASIC_INFORMATION past = {};
    ASSERT_NE(VirtualQuery(password->Data() + password->Capacity(), &past, sizeof past), 0u);
    EXPECT_EQ(past.Protect, static_cast<DWORD>(PAGE_NOACCESS)) << "the page after the text is open";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LockedPassword,
    ::testing::Values(FieldRow{"Ascii", L"correct horse", "correct horse"},
                      FieldRow{"Latin", L"p\u00e4ssw\u00f6rd", "p\xc3\xa4ssw\xc3\xb6rd"},
                      FieldRow{"OutsideTheBmp", L"key \U0001F511", "key \xf0\x9f\x94\x91"},
                      FieldRow{"Empty", L"", ""}),
    [](const ::testing::TestParamInfo<FieldRow>& info) { return info.param.name; });

}  // namespace
