// SPDX-License-Identifier: MIT
// libFuzzer target for a sealed archive's opened index. Each input is the plaintext of an
// opened index (the index text, a NUL, its extension), which the target deflates, pads
// and seals into the area of an archive as the writer seals it, and hands to the engine: so that
// mutations reach what lies behind the seal (the inflation of the opened index, its
// reader, the plan of its entries) instead of all failing at the seal. The key derivation
// is asked for the least work a reader accepts (2 passes over 19 MiB), so that each input
// costs as little as a reader allows.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/archive_engine.h"
#include "engine/format/archive_index.h"
#include "engine/format/padded_length.h"
#include "engine/format/sealed_index_record.h"
#include "engine/seal/archive_key.h"
#include "engine/seal/chunk_seal.h"
#include "fuzz/fuzz_image.h"
#include "fuzz/promise.h"
#include "tests/support/message_recorder.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Expect;

constexpr seal::KdfParameters LeastWork{seal::LeastPasses, seal::LeastMemoryBytes};
constexpr char SaltText[] = "fuzzing salt 16b";

const seal::ArchiveKey& Key()
{
    static std::unique_ptr<seal::ArchiveKey> key = [] {
        seal::Salt salt;
        std::memcpy(salt.bytes, SaltText, sizeof salt.bytes);
        std::unique_ptr<seal::ArchiveKey> derived;
        const std::atomic<bool> never{false};
        seal::DeriveArchiveKey(fuzz::Password, salt, LeastWork, never, derived);
        return derived;
    }();
    return *key;
}

// The archive of no block whose sealed index opens to opened.
std::string SealedImage(const std::string& opened)
{
    uLongf length = compressBound(opened.size());
    std::string stream(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&stream[0]), &length,
                  reinterpret_cast<const Bytef*>(opened.data()), opened.size(), 4) != Z_OK)
        return std::string();
    stream.resize(static_cast<std::size_t>(format::Padme(length)), '\0');
    format::SealedIndexRecord record;
    record.scheme = seal::SchemeArgon2idChaCha20Poly1305Padded;
    record.passes = LeastWork.passes;
    record.memoryBytes = LeastWork.memoryBytes;
    std::memcpy(record.salt, SaltText, sizeof record.salt);
    record.indexSize = format::Padme(opened.size());
    record.storedSize = seal::SealedLength(stream.size());
    record.inArea = true;
    record.sealed =
        seal::SealStream({Key().IndexKey(), format::SealedIndexHead(record), 0}, stream);
    std::string area = format::IndexBytes(std::string(), {format::Encode(record)});
    if (area.size() > static_cast<std::size_t>(format::IndexAreaSize))
        return std::string();
    area.resize(format::IndexAreaSize, '\0');
    return std::string(fuzz::StandInProgram, fuzz::StandInProgramLength) +
           std::string(format::VerifierSize, '\0') + area;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > format::MostIndexBlockBytes)
        return 0;
    const std::string image = SealedImage(std::string(reinterpret_cast<const char*>(data), size));
    if (image.empty())
        return 0;
    TempDir root;
    const std::string archive = root / "archive";
    WriteFile(archive, image);
    MessageRecorder recorder;
    ProgressRecorder progress;
    ArchiveEngine engine(recorder, archive);
    Expect(engine.ProbeIndex() == ArchiveEngine::Succeeded && engine.ProbedArchiveSealed(),
           "a sealed archive is found and known as sealed");
    std::vector<EntryInfo> listed;
    const std::int16_t listing = engine.ListEntries(listed, fuzz::Password);
    Expect(listing != ArchiveEngine::WrongPassword, "an intact seal opens with its password");
    std::vector<EntryReport> reports;
    ExtractOptions options;
    options.writeFiles = false;
    const std::int16_t status =
        engine.ExtractArchive(root / "out", fuzz::Password, &progress, options, reports);
    Expect(status == listing, "the extractor reads the opened index as the list does");
    Expect(status != 0 || reports.size() <= listed.size(),
           "one report per listed entry at most");
    return 0;
}
