#include "update/VersionComparison.h"

#include "framework/System.h"
#include "update/UpdaterEngine.h"

#include <algorithm>

namespace update {
namespace {

// One run of digits without its leading zeros, so that two runs compare as whole numbers of any
// size: the longer is the greater, and runs of equal length compare digit by digit. The empty
// run is 0.
using Component = QString;

QList<Component> componentsOf(const QString& version) {
    QList<Component> components;
    Component run;
    bool inRun = false;
    for (const QChar character : version) {
        framework::yieldToBackgroundTasks();
        if (character >= u'0' && character <= u'9') {
            inRun = true;
            if (!run.isEmpty() || character != u'0')
                run += character;
            continue;
        }
        if (inRun)
            components.append(run);
        run.clear();
        inRun = false;
    }
    if (inRun)
        components.append(run);
    return components;
}

int compareComponents(const Component& left, const Component& right) {
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    return left.compare(right);
}

// A missing component compares as the empty run, that is as 0.
const Component& componentAt(const QList<Component>& components, qsizetype position) {
    static const Component zero;
    return position < components.size() ? components[position] : zero;
}

} // namespace

VersionComparison::VersionComparison(const QString& known) : m_known(componentsOf(known)) {}

bool VersionComparison::isNewer(const QString& candidate) const {
    const QList<Component> candidateComponents = componentsOf(candidate);
    const qsizetype knownCount = m_known.size();
    const qsizetype candidateCount = candidateComponents.size();
    const qsizetype count = std::max(knownCount, candidateCount);
    for (qsizetype position = 0; position < count; ++position) {
        framework::yieldToBackgroundTasks();
        const int order = compareComponents(componentAt(m_known, position),
                                            componentAt(candidateComponents, position));
        if (order != 0)
            return order < 0;
    }
    return candidateCount > knownCount;
}

} // namespace update

namespace UpdaterEngine {

bool VersionIsNewer(const QString& known, const QString& candidate) {
    return update::VersionComparison(known).isNewer(candidate);
}

} // namespace UpdaterEngine
