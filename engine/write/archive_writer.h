// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/blowfish/password_verifier.h"
#include "engine/build_options.h"
#include "engine/platform/input_file.h"
#include "engine/run/run_context.h"
#include "engine/run/run_result.h"
#include "engine/write/archive_sealing.h"

// What a writer run is asked to write: the self image first, then the inputs, to
// outputPath, as options say; the verifier words before the index; sealed with sealing
// when there is one.
struct ArchiveToWrite {
    const InputFile& selfImage;
    const std::vector<std::string>& inputs;
    const std::string& outputPath;
    VerifierWords verifier;
    const BuildOptions& options;
    const ArchiveSealing* sealing;  // null: a plain archive
};

// Writes the self image, one zlib block per stored file, the verifier words and the index
// (with its records) to the output path, which only a complete archive replaces. The
// inputs are files and folders, surveyed as input_survey.h says. One failing file never
// stops a run: it goes to the result's leftOut with its reason (named in a message when it
// does not open) and the run goes on; what the survey leaves out goes there too. The
// progress gets a StepProgress per stored file and the bytes read. With sealing, the
// blocks and the index are sealed (block_sealer.h, index_tail.h). The result's
// systemReason says why the output could not be created or written.
BuildResult WriteArchive(const RunContext& run, const ArchiveToWrite& archive);
