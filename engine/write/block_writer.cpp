// SPDX-License-Identifier: MIT
#include "engine/write/block_writer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/format/archive_format.h"
#include "engine/format/block_numbers_record.h"
#include "engine/run/capped_messages.h"
#include "engine/run/engine_texts.h"
#include "engine/seal/chunk_seal.h"
#include "engine/work/ordered_work.h"
#include "engine/write/piece_deflate.h"
#include "engine/write/piece_source.h"

namespace {

// Jobs (each about a piece of input) alive at a time, per worker: enough that one slow
// piece does not idle the others, few enough that a run's memory stays a few pieces per
// worker.
constexpr unsigned PiecesInFlightPerWorker = 4;
// Pieces whose whole chunks wait to be sealed on the workers, per worker, besides those.
constexpr unsigned PiecesSealingPerWorker = 1;

// The block of the file in hand, as far as it has been written.
struct BlockInHand {
    bool failed = false;
    std::uint64_t start = 0;  // its length is what the output has gained since
    std::uint32_t adler = 0;
    std::vector<std::uint32_t> pieceLengths;  // for its piece table
    bool sealedWhole = false;  // written as a worker sealed it, trailer and all
};

// The blocks' numbers: a file takes one when a block of it may be started, that is when
// something was there as it was listed; one that nothing was found at never opens as the
// listed file, and takes none. So a number is known before any file is read, a worker can
// seal a file under it, and a file dropped after some of its chunks were sealed keeps its
// own. Only a file found when listed and gone or changed when read leaves a gap.
class BlockNumbering {
public:
    explicit BlockNumbering(const std::vector<ListedFile>& files)
    {
        for (std::size_t file = 0; file < files.size(); ++file)
            if (!files[file].seen)
                unseen.push_back(file);
    }

    std::uint64_t Of(std::size_t file) const
    {
        const auto before = std::lower_bound(unseen.begin(), unseen.end(), file) - unseen.begin();
        return file - static_cast<std::size_t>(before);
    }

private:
    std::vector<std::size_t> unseen;  // rising
};

// The bytes after a block's last piece: zlib's Adler-32, or nothing after zstd frames.
std::size_t TrailerSize(const ArchiveSealing* sealing)
{
    return sealing && sealing->codec == format::BlockCodec::Zstd ? 0 : BlockTrailerSize;
}

// A file of one piece, sealed whole on the worker that deflated it, under its number.
struct WorkerSealed {
    bool made = false;
    std::string bytes;
};

// A job's pieces, and what its workers sealed of them (by unit).
struct ProducedJob {
    PieceSource::Result result;
    std::vector<WorkerSealed> sealed;
};

// On a worker: seals the chunks queued so far, then makes the job's pieces.
ProducedJob Produce(PieceSource& source, std::size_t job, const ArchiveSealing* sealing,
                    const BlockNumbering& numbers, SealedOutput& sealedOutput)
{
    if (!sealing)
        return {source.Produce(job), {}};
    sealedOutput.Help();
    ProducedJob produced{source.Produce(job), {}};
    const PieceSource::Result& result = produced.result;
    produced.sealed.resize(result.units.size());
    const std::string context(reinterpret_cast<const char*>(sealing->salt.bytes),
                              sizeof sealing->salt.bytes);
    for (std::size_t i = 0; i < result.units.size(); ++i) {
        const PieceSource::Unit& unit = result.units[i];
        const PieceSource::Piece& piece = result.pieces[i];
        if (unit.piece != 0 || !unit.last || piece.outcome != PieceSource::Outcome::Deflated)
            continue;
        std::string stream(reinterpret_cast<const char*>(piece.deflated.bytes.get()),
                           piece.deflated.length);
        unsigned char trailer[BlockTrailerSize];
        StoreBlockTrailer(piece.deflated.adler, trailer);
        stream.append(reinterpret_cast<const char*>(trailer), TrailerSize(sealing));
        WorkerSealed& sealed = produced.sealed[i];
        sealed.bytes =
            seal::SealStream({sealing->key.BlockKey(), context, numbers.Of(unit.file), sealing->log},
                             stream);
        sealed.made = true;
    }
    return produced;
}

// Why a file that failed in its block was left out.
LeftOutReason LeftOutBecause(PieceSource::Outcome outcome)
{
    switch (outcome) {
    case PieceSource::Outcome::Missing: return LeftOutReason::Missing;
    case PieceSource::Outcome::NotRegular: return LeftOutReason::NotRegular;
    case PieceSource::Outcome::Deflated:
    case PieceSource::Outcome::CannotOpen:
    case PieceSource::Outcome::Unusable:
    case PieceSource::Outcome::Skipped:
    case PieceSource::Outcome::Stopped: break;
    }
    return LeftOutReason::Unreadable;
}

class BlockConsumer {
public:
    BlockConsumer(const RunContext& run, const ListedFiles& listed, PieceSource& source,
                  const BlockNumbering& numbers, const BlockSinks& sinks, WrittenBlocks& written)
        : run(run), listed(listed), files(listed.files), source(source), numbers(numbers),
          output(sinks.output),
          sealedOutput(sinks.sealedOutput), sealer(sinks.sealer),
          trailerSize(TrailerSize(sinks.sealing)), written(written),
          attributes(written.attributes),
          cannotOpen(run, engine_text::MoreCannotBeOpenedForReading)
    {
    }

    // False ends the run; outcome then says why.
    bool Consume(ProducedJob& produced)
    {
        PieceSource::Result& result = produced.result;
        for (std::size_t i = 0; i < result.units.size(); ++i)
            if (!ConsumePiece(result.units[i], result.pieces[i],
                              i < produced.sealed.size() ? &produced.sealed[i] : nullptr))
                return false;
        if (!sealedOutput.WriteReady())
            return Broken();
        if (run.StopRequested()) {
            outcome = BlocksOutcome::Stopped;
            return false;
        }
        return true;
    }

    // Writes what is still queued and closes the run's messages: the count of those held
    // back, unless the run was stopped, whose user asked for no more.
    void Finish()
    {
        if (outcome == BlocksOutcome::Written && !sealedOutput.Drain())
            outcome = BlocksOutcome::WriteFailed;
        if (outcome != BlocksOutcome::Stopped)
            cannotOpen.Finish();
    }

    BlocksOutcome outcome = BlocksOutcome::Written;

private:
    bool ConsumePiece(const PieceSource::Unit& unit, PieceSource::Piece& piece,
                      const WorkerSealed* sealed)
    {
        if (unit.piece == 0) {
            block = BlockInHand{false, sealedOutput.Position(), 0, {}, false};
            if (sealer)
                sealer->Start(numbers.Of(unit.file));
        }
        switch (piece.outcome) {
        case PieceSource::Outcome::Stopped:
            outcome = BlocksOutcome::Stopped;
            return false;
        case PieceSource::Outcome::Deflated:
            if (sealed && sealed->made) {
                if (!sealedOutput.Write(reinterpret_cast<const unsigned char*>(sealed->bytes.data()),
                                        sealed->bytes.size()))
                    return Broken();
                block.sealedWhole = true;
                run.progress.AddBytesDone(piece.inputLength);
            } else if (!block.failed && !WritePiece(unit, piece)) {
                return false;
            }
            break;
        case PieceSource::Outcome::Missing:
        case PieceSource::Outcome::CannotOpen:
            if (!block.failed)
                cannotOpen.Show(engine_text::CannotBeOpenedForReading(listed.PathOf(files[unit.file])));
            [[fallthrough]];
        case PieceSource::Outcome::NotRegular:
        case PieceSource::Outcome::Unusable:
        case PieceSource::Outcome::Skipped:
            if (!block.failed && !DropBlock(unit, LeftOutBecause(piece.outcome)))
                return false;
            break;
        }
        if (unit.last) {
            // A file of one piece was released when its piece was made.
            if (unit.piece != 0)
                source.Release(unit.file);
            if (!block.failed && !EndBlock(unit))
                return false;
        }
        return true;
    }

    bool WritePiece(const PieceSource::Unit& unit, PieceSource::Piece& result)
    {
        DeflatedPiece& piece = result.deflated;
        const unsigned char* bytes = piece.bytes.get();
        if (!(sealer ? sealer->Add(bytes, piece.length, std::move(piece.bytes))
                     : output.Write(bytes, piece.length)))
            return Broken();
        block.adler =
            unit.piece == 0 ? piece.adler : CombineAdler(block.adler, piece.adler, result.inputLength);
        block.pieceLengths.push_back(static_cast<std::uint32_t>(piece.length));
        run.progress.AddBytesDone(result.inputLength);
        return true;
    }

    bool DropBlock(const PieceSource::Unit& unit, LeftOutReason reason)
    {
        block.failed = true;
        written.leftOut.push_back({listed.PathOf(files[unit.file]), reason, {}});
        if (!sealedOutput.Drain())
            return Broken();
        return output.Position() == block.start || output.TruncateTo(block.start) || Broken();
    }

    bool EndBlock(const PieceSource::Unit& unit)
    {
        unsigned char trailer[BlockTrailerSize];
        StoreBlockTrailer(block.adler, trailer);
        if (!block.sealedWhole && (!Emit(trailer, trailerSize) || (sealer && !sealer->Finish())))
            return Broken();
        const ListedFile& file = files[unit.file];
        if (block.pieceLengths.size() > 1) {
            block.pieceLengths.back() += static_cast<std::uint32_t>(trailerSize);
            written.pieceTables.push_back({static_cast<std::uint32_t>(attributes.size()),
                                   std::move(block.pieceLengths)});
        }
        if (sealer)
            format::NoteBlockNumber(written.blockNumbers, static_cast<std::uint32_t>(attributes.size()),
                                    numbers.Of(unit.file));
        format::AppendEntryLine(written.indexText, listed.NameOf(file), file.size,
                                sealedOutput.Position() - block.start);
        attributes.push_back({static_cast<std::uint16_t>(file.bits & platform::AccessBits),
                              file.modified});
        run.progress.StepProgress();
        return true;
    }

    // The block's compressed bytes go to the output as they are, or sealed.
    bool Emit(const unsigned char* bytes, std::size_t length)
    {
        return sealer ? sealer->Add(bytes, length) : output.Write(bytes, length);
    }

    bool Broken()
    {
        outcome = BlocksOutcome::WriteFailed;
        return false;
    }

    const RunContext& run;
    const ListedFiles& listed;
    const std::vector<ListedFile>& files;
    PieceSource& source;
    const BlockNumbering& numbers;
    ArchiveOutput& output;
    SealedOutput& sealedOutput;
    BlockSealer* sealer;
    const std::size_t trailerSize;
    WrittenBlocks& written;
    std::vector<format::EntryAttributes>& attributes;  // numbers the entries as they end
    CappedMessages cannotOpen;
    BlockInHand block;
};

}  // namespace

BlocksOutcome WriteBlocks(const RunContext& run, const ListedFiles& listed,
                          ArchiveOutput& output, const ArchiveSealing* sealing,
                          WrittenBlocks& written)
{
    const unsigned workers = run.workers;
    SealedOutput sealedOutput(output, static_cast<std::size_t>(workers) * PiecesSealingPerWorker);
    std::unique_ptr<BlockSealer> sealer;
    if (sealing) {
        sealer = std::make_unique<BlockSealer>(*sealing, sealedOutput);
        if (!sealer->Ready())
            return BlocksOutcome::WriteFailed;
    }
    PieceSource::Compression compression;
    if (sealing)
        compression = {sealing->codec, sealing->zstdLevel};
    PieceSource source(listed, run.stopFlag, compression);
    const BlockNumbering numbers(listed.files);
    BlockConsumer consumer(run, listed, source, numbers,
                           {output, sealedOutput, sealer.get(), sealing},
                           written);
    RunOrdered<ProducedJob>(
        source.JobCount(), workers, static_cast<std::size_t>(workers) * PiecesInFlightPerWorker,
        [&](std::size_t job) {
            return Produce(source, job, sealing, numbers, sealedOutput);
        },
        [&](std::size_t, ProducedJob& produced) { return consumer.Consume(produced); });
    consumer.Finish();
    return consumer.outcome;
}
