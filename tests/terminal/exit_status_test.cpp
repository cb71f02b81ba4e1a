// SPDX-License-Identifier: MIT
// The exit status a failed extraction ends with, and whether the face adds its own
// message: 3 is kept for a wrong password, so that scripts can tell it from a run that
// memory or writing ended.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/run/run_result.h"
#include "terminal/exit_status.h"

namespace {

struct FailureCase {
    const char* name;
    ExtractStatus result;
    terminal::ExitStatus status;
    bool sayNotUnpacked;
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class ExtractionFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ExtractionFailureTest, MapsTheEngineResult)
{
    const terminal::FailedExtraction failed = terminal::ExtractionFailure(GetParam().result);
    EXPECT_EQ(failed.status, GetParam().status);
    EXPECT_EQ(failed.sayNotUnpacked, GetParam().sayNotUnpacked);
}

const FailureCase Failures[] = {
    {"WrongPasswordSaidByTheEngine", ExtractStatus::WrongPassword,
     terminal::NotAnArchiveOrWrongPassword, false},
    {"OutOfMemorySaidByTheEngineIsNotAWrongPassword", ExtractStatus::OutOfMemory,
     terminal::CouldNotWrite, false},
    {"AnyOtherFailureSaidByTheFace", ExtractStatus::NotStarted, terminal::CouldNotWrite, true},
    {"CostlyKeyDerivationSaidByTheEngine", ExtractStatus::KeyDerivationTooCostly,
     terminal::NotAnArchiveOrWrongPassword, false},
    {"WeakKeyDerivationSaidByTheEngine", ExtractStatus::KeyDerivationTooWeak,
     terminal::NotAnArchiveOrWrongPassword, false},
};

INSTANTIATE_TEST_SUITE_P(Results, ExtractionFailureTest, testing::ValuesIn(Failures),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
