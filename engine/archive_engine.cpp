// SPDX-License-Identifier: MIT
#include "engine/archive_engine.h"

#include <cstring>
#include <utility>

#include "engine/format/archive_format.h"
#include "engine/platform/module_path.h"
#include "engine/run/engine_texts.h"
#include "engine/platform/usable_cores.h"

ArchiveEngine::ArchiveEngine(MessagePresenter& presenter)
    : ArchiveEngine(presenter, RunningExecutablePath())
{
}

ArchiveEngine::ArchiveEngine(MessagePresenter& presenter, std::string selfImagePath)
    : presenter(presenter), indexAreaSize(format::IndexAreaSize)
{
    LoadSelfImage(std::move(selfImagePath));
}

ArchiveEngine::~ArchiveEngine() = default;

void ArchiveEngine::LoadSelfImage(std::string path)
{
    modulePath = std::move(path);
    // Kept open, never read whole: starting over a large archive costs what starting the
    // plain program costs.
    const InputFile::OpenResult opened = selfImage.Open(modulePath);
    if (opened == InputFile::OpenResult::Missing || opened == InputFile::OpenResult::Refused)
        ShowMessage(engine_text::CannotBeOpenedForReading(modulePath), MessageKind::Error);
    // An empty image, or one that is no regular file, holds no program: no message here,
    // as for a read that delivers nothing.
    if (opened != InputFile::OpenResult::Opened || selfImage.Size() == 0) {
        loadFailed = true;
        // A program that cannot tell its own path tries to open "": the reason is why.
        loadFailure = modulePath.empty() ? RunningExecutablePathFailure() : selfImage.OpenFailure();
        selfImage.Close();
    }
}

std::int16_t ArchiveEngine::ProbeIndex()
{
    if (loadFailed) {
        ShowMessage(engine_text::NotLoaded, MessageKind::Error);
        return -1;
    }
    carriesArchive = false;
    if (ImageSize() < indexAreaSize)
        return NoArchive;
    const std::int64_t offset = ImageSize() - indexAreaSize;
    std::vector<unsigned char> area(static_cast<std::size_t>(indexAreaSize));
    // An image that shrank since it was opened cannot give its index area.
    if (!selfImage.ReadAt(offset, area.data(), area.size()))
        return NoArchive;
    indexOffset = offset;
    indexArea = std::move(area);
    // Only the marker itself is compared; the line feed after it is not.
    carriesArchive =
        std::memcmp(indexArea.data(), format::IndexMarker, format::IndexMarkerLength) == 0;
    return carriesArchive ? Succeeded : NoArchive;
}

void ArchiveEngine::ShowMessage(const std::string& text, MessageKind kind)
{
    presenter.Present(text, kind);
}

unsigned ArchiveEngine::WorkerCount() const
{
    return workerCount != 0 ? workerCount : UsableCores();
}
