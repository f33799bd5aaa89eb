// Kept apart from the readings-file code: only the file window needs the
// readings request, so the file functions link without the link layer's
// readings code.
#include "readings_file.h"

#include "link/requests.h"

namespace {

// The last record downloaded.
ReadingsRecord downloadedReadings{};

}  // namespace

int downloadReadingsFile(const std::string& path, const InstrumentVars& vars)
{
    if (!getReadingsSpectrum(downloadedReadings))
        return 1;
    return writeReadingsFile(path, downloadedReadings, vars) ? 0 : 2;
}
