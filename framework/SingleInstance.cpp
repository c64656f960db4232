/*
 * Holds a process-wide list of release routines that single instances add when first built, and
 * runs them newest first. It also raises the error for an instance asked for while its own
 * constructor runs.
 */
#include "framework/SingleInstance.h"

#include "framework/Exceptions.h"
#include "framework/TypeName.h"

#include <vector>

namespace framework {
namespace {
std::vector<std::function<void()>>& releases() {
    static std::vector<std::function<void()>> s_releases;
    return s_releases;
}
} // namespace

void SingleInstances::registerRelease(std::function<void()> release) {
    releases().push_back(std::move(release));
}

void SingleInstances::releaseAll() {
    while (!releases().empty()) {
        // Each routine leaves the list before it runs, and the list is read afresh each turn, so
        // one registered during a release still runs.
        const auto release = std::move(releases().back());
        releases().pop_back();
        release();
    }
}

void detail::throwAskedForWhileBuilt(const std::type_info& type) {
    throw RuntimeException(
        QStringLiteral("the single instance of %1 was asked for while it was being built")
            .arg(typeName(type)));
}

} // namespace framework
