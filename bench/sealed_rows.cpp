// SPDX-License-Identifier: MIT
#include "bench/sealed_rows.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/engine_runs.h"
#include "bench/memory_bound.h"
#include "bench/posix_file.h"
#include "bench/reading_runs.h"
#include "bench/verify.h"
#include "engine/archive_engine.h"
#include "engine/seal/archive_key.h"
#include "engine/seal/sealing_scheme.h"
#include "tests/support/message_recorder.h"

namespace {

constexpr int Runs = 3;
constexpr double WriterFactor = 1.05;
constexpr double ExtractorFactor = 1.25;
constexpr double SizeSlackBytes = 200;

void FreshFolder(const std::string& folder)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
}

// The chunks an encrypted archive of the same blocks has: one per 64 KiB of each block's
// stream, the plain archive's stored sizes being those streams' lengths.
std::uint64_t ChunksOf(const std::string& plainArchive)
{
    MessageRecorder ignored;
    ArchiveEngine engine(ignored, plainArchive);
    std::vector<EntryInfo> entries;
    // A failure gives 0 chunks, which the caller's size row treats as a missed target.
    if (engine.ProbeIndex() != 0 || engine.ListEntries(entries) != 0)
        return 0;
    std::uint64_t chunks = 0;
    for (const EntryInfo& entry : entries)
        chunks += seal::ChunkCount(entry.storedSize);
    return chunks;
}

}  // namespace

bool AddSealedRows(const SealedRowsSetting& setting, std::vector<FigureRow>& rows)
{
    if (!seal::Available()) {
        rows.push_back({"encrypted rows", "this build has no encryption", "built with it", false});
        return true;
    }
    std::printf("timing the encrypted archive beside the plain one ...\n");
    const std::string folder = "sealed-corpus";
    std::filesystem::create_directory(folder);
    const Corpus corpus = MakeCorpus(folder, setting.seed);
    const std::string plain = "sealed-corpus-plain";
    const std::string sealed = "sealed-corpus-sealed";
    const std::string plainOut = "sealed-corpus-plain-out";
    const std::string sealedOut = "sealed-corpus-sealed-out";
    BuildOptions encrypt;
    encrypt.encrypt = true;

    Series kdf, plainWriter, sealedWriter, plainExtractor, sealedExtractor;
    for (int i = -1; i < Runs; ++i) {
        const Measurement derivation = MeasureOrThrow("key derivation", [&](Stopwatch& stopwatch) {
            const std::atomic<bool> never{false};
            std::unique_ptr<seal::ArchiveKey> key;
            stopwatch.Start();
            const bool derived = seal::DeriveArchiveKey(setting.password, seal::RandomSalt(),
                                                        seal::WriterKdf, never, key) ==
                                 seal::Derivation::Derived;
            stopwatch.Stop();
            return derived;
        });
        const auto writer = [&](const std::string& archive, const BuildOptions& options) {
            return MeasureOrThrow(archive, [&](Stopwatch& stopwatch) {
                std::filesystem::remove(archive);
                return RunEngineWriter(corpus, setting.selfImagePath, archive, setting.password,
                                       stopwatch, options);
            });
        };
        const auto extractor = [&](const std::string& archive, const std::string& out) {
            return MeasureOrThrow(out, [&](Stopwatch& stopwatch) {
                FreshFolder(out);
                return RunEngineExtractor(archive, out, setting.password, corpus.files.size(),
                                          stopwatch);
            });
        };
        const Measurement plainMade = writer(plain, BuildOptions());
        const Measurement sealedMade = writer(sealed, encrypt);
        const Measurement plainUnpacked = extractor(plain, plainOut);
        const Measurement sealedUnpacked = extractor(sealed, sealedOut);
        if (i < 0)
            continue;  // the warm-up fills the page cache
        kdf.runs.push_back(derivation);
        plainWriter.runs.push_back(plainMade);
        sealedWriter.runs.push_back(sealedMade);
        plainExtractor.runs.push_back(plainUnpacked);
        sealedExtractor.runs.push_back(sealedUnpacked);
    }
    const bool extracted = ExtractedAsCorpus(corpus, sealedOut);
    const double derivation = kdf.BestSeconds();
    const double writerTarget = WriterFactor * plainWriter.BestSeconds() + derivation;
    const double extractorTarget = ExtractorFactor * plainExtractor.BestSeconds() + derivation;
    rows.push_back({"encrypted: one key derivation (Argon2id, 3 x 64 MiB)",
                    Format("%.3f s", derivation), "-", true});
    rows.push_back({"encrypted: writer on the corpus",
                    Format("%.3f s (plain %.3f s)", sealedWriter.BestSeconds(),
                           plainWriter.BestSeconds()),
                    Format("<= %.3f s (%.2f x plain + derivation)", writerTarget, WriterFactor),
                    sealedWriter.BestSeconds() <= writerTarget});
    rows.push_back({"encrypted: extractor on the corpus",
                    Format("%.3f s (plain %.3f s)", sealedExtractor.BestSeconds(),
                           plainExtractor.BestSeconds()),
                    Format("<= %.3f s (%.2f x plain + derivation)", extractorTarget,
                           ExtractorFactor),
                    sealedExtractor.BestSeconds() <= extractorTarget});
    const double plainSize = static_cast<double>(FileSize(plain));
    const double sealedSize = static_cast<double>(FileSize(sealed));
    const std::uint64_t chunks = ChunksOf(plain);
    const double sizeTarget = plainSize + seal::TagSize * static_cast<double>(chunks) + SizeSlackBytes;
    rows.push_back({"encrypted: archive size",
                    Format("plain + %.0f bytes (%llu chunks)", sealedSize - plainSize,
                           static_cast<unsigned long long>(chunks)),
                    Format("<= plain + %.0f bytes", sizeTarget - plainSize),
                    chunks > 0 && sealedSize <= sizeTarget});
    rows.push_back(MemoryRow("encrypted: peak memory of the writer", sealedWriter.PeakMiB(),
                             WriterMemoryBound(setting.cores)));
    const Measurement listed = MeasureList(sealed, setting.password, ListStatus::Listed);
    const Measurement tested = MeasureTest(sealed, setting.password, ExtractStatus::Done);
    const MemoryBound bound =
        ArchiveMemoryBound(sealed, FileSize(setting.selfImagePath), setting.password);
    rows.push_back(MemoryRow("encrypted: peak memory of --list", listed.peakMiB, bound));
    rows.push_back(MemoryRow("encrypted: peak memory of -t", tested.peakMiB, bound));
    rows.push_back(MemoryRow("encrypted: peak memory of -d", sealedExtractor.PeakMiB(), bound));
    rows.push_back({"encrypted: extracted files equal the inputs", extracted ? "all" : "not all",
                    "all", extracted});
    for (const std::string& path : {folder, plain, sealed, plainOut, sealedOut})
        std::filesystem::remove_all(path);
    return extracted && listed.ok && tested.ok;
}
