// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/build_options.h"
#include "engine/extraction_report.h"
#include "engine/format/archive_format.h"
#include "engine/message_kind.h"
#include "engine/message_presenter.h"
#include "engine/platform/input_file.h"
#include "engine/progress_window.h"
#include "engine/run/run_context.h"
#include "engine/run/run_result.h"

// The one non-visual object of the program. It keeps the running executable's own file
// (the self image) open for its whole life and reads it by position only, tells whether
// that image carries an archive, writes archives and extracts them. Each run (Build,
// Extract, List) returns one value (run_result.h): its status by name, what became of each
// input or entry and why, and the system's reason for its own failure. The design's
// operations (BuildArchive, ExtractArchive, ListEntries and the rest) return 0 for success
// and small negative numbers for failures, as thin adapters over those runs
// (archive_engine_int_results.cpp); the window learns of problems only through
// ShowMessage.
class ArchiveEngine {
public:
    // Loads the running executable as the self image.
    explicit ArchiveEngine(MessagePresenter& presenter);
    // Loads the given file as the self image instead (tests, and windows over an archive).
    ArchiveEngine(MessagePresenter& presenter, std::string selfImagePath);
    ~ArchiveEngine();

    // The results that callers tell apart, by name (each operation below says which it
    // gives; -1 also stands for the failures that need no telling apart).
    static constexpr std::int16_t Succeeded = 0;
    // CheckPassword, and ExtractArchive after its message.
    static constexpr std::int16_t WrongPassword = -1;
    // BuildArchive: the output could not be created; its Warning has been shown.
    static constexpr std::int16_t OutputNotCreated = -2;
    // ProbeIndex and ListEntries: the image carries no archive.
    static constexpr std::int16_t NoArchive = -4;
    // A run that RequestStop ended.
    static constexpr std::int16_t Stopped = -7;
    // A run that was to keep an existing output and found one (no message).
    static constexpr std::int16_t OutputExists = -8;
    // ExtractArchive: memory ran out outside any single entry; "Not enough memory to go
    // on." has been shown.
    static constexpr std::int16_t OutOfMemory = -9;
    // ExtractArchive and ListEntries: the archive needs a newer Quillpack, or its index is
    // damaged; ExtractArchive has shown why.
    static constexpr std::int16_t NeedsNewerVersion = -10;
    static constexpr std::int16_t IndexDamaged = -11;
    // ExtractArchive and ListEntries: a sealed archive's key derivation is costlier or
    // weaker than a reader accepts; ExtractArchive has shown which.
    static constexpr std::int16_t KeyDerivationRefused = -12;

    ArchiveEngine(const ArchiveEngine&) = delete;
    ArchiveEngine& operator=(const ArchiveEngine&) = delete;

    // Reads the whole file into a new buffer of exactly its size. Never blocks: only a
    // regular file is read. 0 read; -1 the file is empty, not a regular file, could not
    // be read in full, is too large for a 32-bit size or its buffer could not be had (no
    // message); -2 it did not open (message shown; buffer and size untouched).
    std::int16_t ReadWholeFile(const std::string& path, std::unique_ptr<unsigned char[]>& buffer,
                               std::uint32_t& size);

    // Reads the index area from the end of the self image into the engine's own buffer.
    // 0 the image carries an archive; -1 the self image was not loaded (message shown);
    // -4 no archive: no index marker, or the front is no program (ELF or PE) whose
    // headers say where it ends.
    std::int16_t ProbeIndex();

    // Hands the message to the presenter; returns when the user has closed it.
    void ShowMessage(const std::string& text, MessageKind kind);

    // Password verifier: appends the enciphered left half, then the right half. Always 0.
    std::int16_t MakeVerifier(std::string_view password, std::vector<std::uint32_t>& words);
    // locations: the stored right half, then the stored left half, as LocateVerifier
    // gives them. 0 the password matches; -1 it does not.
    std::int16_t CheckPassword(std::string_view password,
                               const std::vector<const unsigned char*>& locations);

    // A writer run: an archive of the listed files and folders to outputPath, as options
    // say, sealed under password when options.encrypt. An outputPath of StandardOutputPath
    // ("-", archive_output.h) writes the archive into standard output in place, whatever
    // it is and whatever the choice. Messages go out during the run; the result says what
    // was left out and why, and the system's reason when the output could not be created
    // or written.
    BuildResult Build(const std::vector<std::string>& list, const std::string& outputPath,
                      std::string_view password, ProgressWindow* window,
                      const BuildOptions& options);
    // An extraction run into folder (or a test of every entry, as options say): the
    // password tested, the index opened (a sealed one with the password), every entry
    // inflated, or only those of the stored paths options.paths names (the others NotAsked,
    // their blocks not read; the paths that name nothing in pathsUnmatched). The result has
    // one report per entry when the run went through.
    ExtractResult Extract(const std::string& folder, std::string_view password,
                          ProgressWindow* window, const ExtractOptions& options);
    // The entries of the probed index, in index order, names as stored (relative paths
    // where the archive says so); a sealed index is opened with password (one key
    // derivation). No message.
    ListResult List(std::string_view password);

    // Writes an archive of the listed files to outputPath. 0 written (failed files are
    // in failedFiles); -1 no window, or the image or a block could not be written, or
    // the self image was never loaded; -2 the output could not be created; -6 the
    // verifier, the index or the filler could not be written, the index did not fit, or
    // the archive could not be flushed, closed or made executable.
    std::int16_t BuildArchive(const std::vector<std::string>& list, const std::string& outputPath,
                              std::vector<std::string>& failedFiles, std::string_view password,
                              ProgressWindow* window);
    // As above, with the terminal face's choice; OutputExists when the output is to be
    // kept and something is there, before the run or when it ends (nothing written then).
    std::int16_t BuildArchive(const std::vector<std::string>& list, const std::string& outputPath,
                              std::vector<std::string>& failedFiles, std::string_view password,
                              ProgressWindow* window, const BuildOptions& options);
    // As above; the list may name folders, which are stored whole (links inside as links),
    // and report gets what the run left out beyond failedFiles: the devices, FIFOs and
    // sockets found inside a folder, and the inputs whose stored name an earlier one has.
    // The two overloads above drop their report.
    std::int16_t BuildArchive(const std::vector<std::string>& list, const std::string& outputPath,
                              std::vector<std::string>& failedFiles, std::string_view password,
                              ProgressWindow* window, const BuildOptions& options,
                              BuildReport& report);

    // Splits the index text into stored names and "u|c" size fields, in index order. An
    // entry line without a tab before its line feed has a name but no size field.
    void ParseIndex(std::vector<std::string>& entryNames,
                    std::vector<std::optional<std::string>>& sizeFields);
    // Reads the two verifier words from before the index area into the engine's own
    // buffer and appends the locations of the right half, then the left half; none when
    // no index was probed or the words cannot be read. Always 0.
    std::int16_t LocateVerifier(std::vector<const unsigned char*>& locations);
    // Tests the password and inflates every entry into folder. 0 the run went through
    // (single entries may have failed, each with its message); -1 no window, or the
    // password does not match; Stopped. Each file takes the place of an earlier one of
    // its name only once it is complete; of two entries with one name the first of the
    // index is left.
    std::int16_t ExtractArchive(const std::string& folder, std::string_view password,
                                ProgressWindow* window);

    // As above, with the terminal face's choices; when the run goes through (status 0)
    // reports gets one line per entry, in index order, and is empty otherwise. Damaged
    // and NotWritten entries get their message as above; Skipped ones none.
    std::int16_t ExtractArchive(const std::string& folder, std::string_view password,
                                ProgressWindow* window, const ExtractOptions& options,
                                std::vector<EntryReport>& reports);
    // The entries of the probed index, in index order, names as stored (relative paths
    // where the archive says so). 0; NoArchive when no archive was probed;
    // NeedsNewerVersion or IndexDamaged when its index cannot be read (no message).
    std::int16_t ListEntries(std::vector<EntryInfo>& entries);
    // As above for an archive that may be sealed: its index is opened with password (one
    // key derivation); WrongPassword when it does not open, Stopped when RequestStop came
    // during the derivation, NeedsNewerVersion when this build has no encryption.
    std::int16_t ListEntries(std::vector<EntryInfo>& entries, std::string_view password);
    // Whether the probed archive is sealed: its names, sizes and contents need the password.
    bool ProbedArchiveSealed() const;
    // Whether this build can seal archives (a build without libsodium cannot).
    static bool CanEncrypt();

    // Asks the running run, and every later one, to stop: workers stop at the next piece,
    // temporary files are removed, earlier files stay as they were, and the run returns
    // Stopped without a further message. Safe from any thread and from a signal handler.
    void RequestStop() { stopRequested.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return stopRequested.load(std::memory_order_relaxed); }

    // The number of worker threads a run may use; 0 (the default) means every usable core.
    // Tests set it to show that the bytes and messages do not depend on it.
    void SetWorkerCount(unsigned count) { workerCount = count; }
    unsigned WorkerCount() const;

    // Read-only views for the window and for tests.
    const std::vector<std::string>& FileList() const { return fileList; }
    std::int32_t IndexAreaSizeValue() const { return indexAreaSize; }
    // The size of the self image when it was opened; 0 when loading failed.
    std::int64_t ImageSize() const { return selfImage.Size(); }
    // Where the index area begins in the self image, once ProbeIndex has looked there.
    std::optional<std::int64_t> IndexOffset() const { return indexOffset; }
    // The index area as ProbeIndex read it (empty before).
    const std::vector<unsigned char>& IndexArea() const { return indexArea; }
    const std::string& ModulePath() const { return modulePath; }
    // The self image, kept open for the engine's life and read by position.
    const InputFile& SelfImage() const { return selfImage; }
    bool LoadFailed() const { return loadFailed; }
    // Why the image did not open, in the system's words; empty when it opened, or when it
    // opened as something that is no file with a program (empty, a FIFO, a device).
    const std::string& LoadFailure() const { return loadFailure; }
    ProgressWindow* CurrentProgressWindow() const { return progressWindow; }

private:
    void LoadSelfImage(std::string path);
    RunContext ContextFor(ProgressWindow& window) const;

    MessagePresenter& presenter;
    std::vector<std::string> fileList;
    std::int32_t indexAreaSize;
    std::optional<std::int64_t> indexOffset;
    std::vector<unsigned char> indexArea;
    bool carriesArchive = false;
    unsigned char verifierWords[format::VerifierSize] = {};
    std::string modulePath;
    InputFile selfImage;
    bool loadFailed = false;
    std::string loadFailure;
    ProgressWindow* progressWindow = nullptr;
    std::atomic<bool> stopRequested{false};
    unsigned workerCount = 0;
    static_assert(std::atomic<bool>::is_always_lock_free, "RequestStop runs in signal handlers");
};
