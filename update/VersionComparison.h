#pragma once

#include <QList>
#include <QString>

namespace update {

// The longest version text, in characters, that the feed reader offers or holds an offer
// against. Real versions are a few characters long; without a bound, one hostile feed could
// store a version of half a megabyte that every later check would have to read.
constexpr qsizetype maximumVersionLength = 256;

// One known version, read once, that candidate versions are compared with: the feed reader
// compares every item of a feed with the running version and with the version offered last.
// The rules are those of UpdaterEngine::VersionIsNewer.
class VersionComparison final {
public:
    explicit VersionComparison(const QString& known);

    // Whether candidate is newer than the known version.
    bool isNewer(const QString& candidate) const;

private:
    // The runs of digits, each without its leading zeros.
    QList<QString> m_known;
};

} // namespace update
