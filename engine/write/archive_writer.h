// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/blowfish/password_verifier.h"
#include "engine/build_options.h"
#include "engine/platform/input_file.h"
#include "engine/run/run_context.h"
#include "engine/write/archive_sealing.h"

// How a writer run ended.
enum class WriteStatus {
    Written,           // the archive is in place; files that failed are in failedFiles
    NotWritten,        // the self image or a block could not be written (no message)
    OutputNotCreated,  // the output could not be created (Warning shown)
    IndexTooLong,      // more files than one archive holds (Warning shown); nothing written
    TailNotWritten,    // the verifier, the index or the filler could not be written, or the
                       // archive could not be flushed, closed or made executable
    Stopped,           // the run was asked to stop
    OutputExists,      // the output was to be kept and something is there (no message)
};

// Writes the self image, one zlib block per stored file, the verifier words and the index
// (with its records) to outputPath, which only a complete archive replaces. The inputs
// are files and folders, surveyed as input_survey.h says. One failing file never stops a
// run: it goes to failedFiles (named in a message when it does not open) and the run goes
// on; what the survey leaves out goes there too, and to report. The progress gets a
// StepProgress per stored file and the bytes read. With sealing, the blocks and the index
// are sealed (block_sealer.h, index_tail.h).
WriteStatus WriteArchive(const RunContext& run, const InputFile& selfImage,
                         const std::vector<std::string>& inputs, const std::string& outputPath,
                         VerifierWords verifier, const BuildOptions& options,
                         std::vector<std::string>& failedFiles, BuildReport& report,
                         const ArchiveSealing* sealing);
