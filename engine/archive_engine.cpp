#include "engine/archive_engine.h"

#include <cstring>
#include <utility>

#include "engine/format/archive_format.h"
#include "engine/module_path.h"
#include "engine/usable_cores.h"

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
    selfImage.Open(modulePath);
    if (ReadWholeFile(modulePath, image, imageSize) != 0) {
        // Any message has been shown by ReadWholeFile; the engine holds no image.
        loadFailed = true;
        image.reset();
        imageSize = 0;
    }
}

std::int16_t ArchiveEngine::ProbeIndex()
{
    if (loadFailed) {
        ShowMessage("Application cannot be created properly. Restart me and try again.",
                    MessageKind::Error);
        return -1;
    }
    if (imageSize < static_cast<std::uint32_t>(indexAreaSize))
        return -4;
    indexStart = image.get() + imageSize - indexAreaSize;
    // Only the marker itself is compared; the line feed after it is not.
    if (std::memcmp(indexStart, format::IndexMarker, format::IndexMarkerLength) == 0)
        return 0;
    return -4;
}

void ArchiveEngine::ShowMessage(const std::string& text, MessageKind kind)
{
    presenter.Present(text, kind);
}

unsigned ArchiveEngine::WorkerCount() const
{
    return workerCount != 0 ? workerCount : UsableCores();
}
