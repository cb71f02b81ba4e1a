// SPDX-License-Identifier: MIT
#include "bench/hostile_rows.h"

#include <cstdio>
#include <filesystem>
#include <functional>

#include "bench/reading_runs.h"
#include "bench/verify.h"
#include "engine/archive_engine.h"
#include "engine/seal/archive_key.h"
#include "tests/support/index_bomb.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/sealed_record.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes archives that a reader must refuse, reads each in measured runs and adds rows comparing
// time or peak memory with fixed limits. Two verdicts are kept apart: a row is also missed when a
// run is too slow or too big, while the returned value depends only on how the runs ended and on
// nothing having been unpacked. The archives are made in the working folder under fixed names and
// removed once measured. Plain ones come first, since the sealed ones need a build with
// encryption.
constexpr double BombSeconds = 5;
constexpr double BombMiB = 512;
constexpr double RefusalSeconds = 0.1;
constexpr double RefusalMiB = 64;
// Room above the derivation's own memory for the rest of the run: 256 + 16 gives a limit of 272
// MiB.
constexpr double DerivationSlackMiB = 16;

// A failed run shows its reason in place of the figures and misses the target however quick it
// was; both limits are inclusive.
void AddRow(const std::string& figure, const Measurement& run, double seconds, double mib,
            std::vector<FigureRow>& rows)
{
    rows.push_back({figure,
                    run.ok ? Format("%.3f s, %.1f MiB", run.seconds, run.peakMiB) : run.failure,
                    Format("<= %.1f s, <= %.0f MiB", seconds, mib),
                    run.ok && run.seconds <= seconds && run.peakMiB <= mib});
}

// A sealed archive of one small file over selfImagePath, its record asking for parameters.
std::string SealedAsking(const std::string& selfImagePath, const std::string& password,
                         const seal::KdfParameters& parameters, const std::string& path)
{
    // Gives path on success and an empty string when the archive cannot be built or its record
    // changed; callers must check for that.
    TempDir sources;
    WriteFile(sources / "a.txt", "a small file");
    MessageRecorder messages;
    ProgressRecorder progress;
    ArchiveEngine writer(messages, selfImagePath);
    BuildOptions options;
    options.encrypt = true;
    std::vector<std::string> failed;
    if (writer.BuildArchive({sources / "a.txt"}, path, failed, password, &progress, options) != 0)
        return std::string();
    std::string image = ReadFile(path);
    // The costs are written into the finished image, so the writer never has to derive a key at
    // them.
    if (!ChangeSealedRecord(image, [&](format::SealedIndexRecord& record) {
            record.passes = parameters.passes;
            record.memoryBytes = parameters.memoryBytes;
        }))
        return std::string();
    WriteFile(path, image);
    return path;
}

}  // namespace

bool AddHostileRows(const std::string& selfImagePath, const std::string& password,
                    std::vector<FigureRow>& rows)
{
    std::printf("refusing hostile archives ...\n");
    const std::string program = ReadFile(selfImagePath);
    const std::string plainBomb = "index-bomb-plain";
    WriteFile(plainBomb, bomb::PlainArchive(program));
    std::printf("  the index bomb: %.2f MiB inflating to %.0f MiB\n",
                static_cast<double>(FileSize(plainBomb) - program.size()) / (1 << 20),
                static_cast<double>(bomb::InflatedBytes) / (1 << 20));
    const Measurement plainList = MeasureList(plainBomb, password, ListStatus::IndexDamaged);
    const Measurement plainTest = MeasureTest(plainBomb, password, ExtractStatus::IndexDamaged);
    AddRow("hostile: index bomb (1 GiB of short lines), --list", plainList, BombSeconds, BombMiB,
           rows);
    AddRow("hostile: index bomb (1 GiB of short lines), -t", plainTest, BombSeconds, BombMiB, rows);
    const std::string unpacked = "index-bomb-unpacked";
    std::filesystem::create_directory(unpacked);
    const Measurement plainExtract =
        MeasureExtract(plainBomb, unpacked, password, ExtractStatus::IndexDamaged);
    AddRow("hostile: index bomb (1 GiB of short lines), -d", plainExtract, BombSeconds, BombMiB,
           rows);
    // Looked at after the extract run and before the folder is removed; a refusal must leave no
    // file behind.
    const bool nothingWritten = std::filesystem::is_empty(unpacked);
    if (!nothingWritten)
        rows.push_back({"hostile: index bomb, -d", "wrote files", "nothing written", false});
    // Limits are left out: a bomb refused after 6 s misses its row's 5 s but is still sound.
    bool sound = plainList.ok && plainTest.ok && plainExtract.ok && nothingWritten;
    std::filesystem::remove_all(unpacked);
    std::filesystem::remove(plainBomb);
    // Without encryption the sealed rows shrink to one missed target, and the plain archives alone
    // decide the result.
    if (!seal::Available()) {
        rows.push_back({"hostile: sealed rows", "this build has no encryption", "built with it",
                        false});
        return sound;
    }

    const std::string sealedBomb = "index-bomb-sealed";
    WriteFile(sealedBomb, bomb::SealedArchive(program, password));
    const Measurement sealedTest = MeasureTest(sealedBomb, password, ExtractStatus::IndexDamaged);
    AddRow("hostile: sealed index bomb (1 GiB of short lines), -t", sealedTest, BombSeconds,
           BombMiB, rows);
    std::filesystem::remove(sealedBomb);

    // The refusal limits lie far below the 1 GiB asked for, so refusing only after filling that
    // memory would miss the row.
    const std::string costly = SealedAsking(selfImagePath, password,
                                            {10, std::uint64_t{1} << 30}, "costly-derivation");
    // An archive that could not be made yields a default Measurement, whose ok is false, so the
    // row is missed and the function returns false.
    const Measurement refused =
        costly.empty() ? Measurement{}
                       : MeasureTest(costly, password, ExtractStatus::KeyDerivationTooCostly);
    AddRow("hostile: key derivation of 10 passes over 1 GiB, -t (refused)", refused,
           RefusalSeconds, RefusalMiB, rows);
    // The costliest one accepted: derived, then the seal (which binds the record) fails.
    const std::string costliest = SealedAsking(
        selfImagePath, password, {3, seal::MostMemoryBytes}, "costliest-derivation");
    // The password is the one the archive was built with, so WrongPassword here comes from the
    // changed record.
    const Measurement derived =
        costliest.empty() ? Measurement{}
                          : MeasureTest(costliest, password, ExtractStatus::WrongPassword);
    // Built without AddRow, as this run has a limit on memory but none on time.
    rows.push_back({"hostile: costliest derivation accepted (3 passes over 256 MiB), -t",
                    derived.ok ? Format("%.3f s, %.1f MiB", derived.seconds, derived.peakMiB)
                               : derived.failure,
                    Format("<= %.0f MiB", static_cast<double>(seal::MostMemoryBytes >> 20) +
                                              DerivationSlackMiB),
                    derived.ok && derived.peakMiB <= (seal::MostMemoryBytes >> 20) +
                                                         DerivationSlackMiB});
    for (const std::string& path : {costly, costliest})
        if (!path.empty())
            std::filesystem::remove(path);
    return sound && sealedTest.ok && refused.ok && derived.ok;
}
