#include "framework/drawing/DrawingSurface.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace framework {

std::jthread prepareDrawingSurface(QWidget& window) {
    QBackingStore* store = window.backingStore();
    if (!store)
        return {};
    // The first paint finds the surface at its size and keeps it.
    store->resize(window.size());
    const QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return {};
    const auto* image = static_cast<const QImage*>(device);
    const auto first = reinterpret_cast<std::uintptr_t>(image->constBits());
    if (!first)
        return {};
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (first + page - 1) / page * page;
    const std::uintptr_t end =
        (first + static_cast<std::uintptr_t>(image->sizeInBytes())) / page * page;
    if (begin >= end)
        return {};
    return std::jthread([begin, end](std::stop_token stop) {
        // A slice at a time, so that the program's own calls that map memory are not held up.
        constexpr std::uintptr_t slice = 256 * 1024;
        for (std::uintptr_t at = begin; at < end && !stop.stop_requested(); at += slice) {
            // Only fails when the system cannot (an old kernel) or the surface is gone: either
            // way the first paint takes the pages itself.
            if (::madvise(reinterpret_cast<void*>(at), std::min(slice, end - at),
                          MADV_POPULATE_WRITE) != 0)
                return;
        }
    });
}

} // namespace framework
